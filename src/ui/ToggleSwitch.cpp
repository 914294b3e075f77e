/*
 * Draws a two-state switch and turns input into requests, while the state belongs to its owner. A
 * left click or an accepted key emits toggleRequested with the opposite of m_checked; the picture
 * changes once the owner calls setChecked, which stores the value and schedules a repaint.
 * Painting uses unscaled track units and leaves m_scale to the painter.
 */
#include "ui/ToggleSwitch.h"

#include "ui/AppTheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int trackWidth = 52;
constexpr int trackHeight = 32;
}  // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent) : QWidget(parent) {
    setFixedSize(trackWidth, trackHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ToggleSwitch::setChecked(bool checked) {
    m_checked = checked;
    update();
}

void ToggleSwitch::setScale(double scale) {
    // Zero, a negative number or NaN falls back to 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    setFixedSize(sizeHint());
    update();
}

QSize ToggleSwitch::sizeHint() const {
    return {qRound(trackWidth * m_scale), qRound(trackHeight * m_scale)};
}

void ToggleSwitch::mouseReleaseEvent(QMouseEvent *event) {
    // Releasing the button outside the switch cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT toggleRequested(!m_checked);
}

void ToggleSwitch::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT toggleRequested(!m_checked);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ToggleSwitch::paintEvent(QPaintEvent *) {
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(m_scale, m_scale);
    // The outline is 2 wide and centred on its path, so the inset of 1 keeps its outer half from
    // being cut off.
    const QRectF track = QRectF(0, 0, trackWidth, trackHeight).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    if (m_checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.seed);
    } else {
        painter.setPen(QPen(theme.outline, 2));
        painter.setBrush(theme.surface);
    }
    painter.drawRoundedRect(track, radius, radius);
    // The thumb sits at the end when on, at the start when off.
    const bool rtl = isRightToLeft();
    const bool atEnd = m_checked;
    const double thumb = m_checked ? 24 : 16;
    const double inset = (track.height() - thumb) / 2;
    // Right-to-left layouts swap the ends. The track runs from 1 to 51 and is 30 high: left to
    // right, on gives inset 3 and x = 51 - 3 - 24 = 24, off gives inset 7 and x = 1 + 7 = 8.
    const bool right = atEnd != rtl;
    const double x = right ? track.right() - inset - thumb : track.left() + inset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_checked ? theme.onPrimary : theme.outline);
    painter.drawEllipse(QRectF(x, track.top() + inset, thumb, thumb));
    if (hasFocus()) {
        painter.setPen(QPen(theme.seed, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(0, 0, trackWidth, trackHeight).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
}
