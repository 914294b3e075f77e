/*
 * Draws a chip and splits its input between the button itself and the close sign. closeRect() is
 * the one source for where that sign is painted and where it is hit, and hitButton() cuts it out
 * of the area in which the base class sees a click. Width depends on the label, the check mark and
 * the close sign, so each change of these flags has to announce new geometry as well as repaint.
 */
#include "ui/Chip.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int chipHeight = 32;
// Space between label and edge; the signs stand 4 pixels nearer to the edge, at 8.
constexpr int padding = 12;
constexpr int signSize = 18;
constexpr int iconGap = 6;
constexpr char16_t checkGlyph = 0xe5ca;  // check
constexpr char16_t closeGlyph = 0xe5cd;  // close

}  // namespace

Chip::Chip(const QString &label, QWidget *parent) : QAbstractButton(parent) {
    setText(label);
    setFont(appTheme().font(TextStyle::labelLarge));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The check mark takes room only while the chip is checked, so toggling can change the size
    // hint.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

void Chip::setCheckmarkShown(bool shown) {
    m_checkmark = shown;
    updateGeometry();
    update();
}

void Chip::setRemovable(bool removable) {
    m_removable = removable;
    updateGeometry();
    update();
}

// A label 50 wide with both signs needs 24 + 50 + 24 + 24 = 122 pixels.
QSize Chip::sizeHint() const {
    const QFontMetrics metrics(font());
    int width = padding * 2 + metrics.horizontalAdvance(text());
    if (showsCheckmark())
        width += signSize + iconGap;
    if (m_removable)
        width += signSize + iconGap;
    return {width, chipHeight};
}

QRect Chip::closeRect() const {
    if (!m_removable)
        return {};
    // Computed for left to right and then mirrored: in a chip 122 wide the sign starts at 122 - 12
    // - 18 + 4 = 96, or at 8 after mirroring.
    const QRect logical(width() - padding - signSize + 4, (height() - signSize) / 2, signSize, signSize);
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

bool Chip::hitButton(const QPoint &pos) const {
    return rect().contains(pos) && !closeRect().contains(pos);
}

void Chip::mousePressEvent(QMouseEvent *event) {
    // Decided anew at each press, so the release knows where the gesture began. Other buttons on
    // the sign go to the base class.
    m_pressOnClose = event->button() == Qt::LeftButton && closeRect().contains(event->position().toPoint());
    if (m_pressOnClose) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void Chip::mouseReleaseEvent(QMouseEvent *event) {
    if (m_pressOnClose) {
        m_pressOnClose = false;
        event->accept();
        // Sliding off the sign before letting go cancels the removal, and the base class sees
        // neither half of the gesture.
        if (closeRect().contains(event->position().toPoint()))
            Q_EMIT closeRequested();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void Chip::keyPressEvent(QKeyEvent *event) {
    // A chip that is not removable leaves these keys to the base class.
    if (m_removable && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        event->accept();
        Q_EMIT closeRequested();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void Chip::paintEvent(QPaintEvent *) {
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1 pixel outline on pixel centres, so it is sharp and not cut
    // at the edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool selected = isChecked();
    painter.setPen(QPen(selected ? theme.primaryContainer : theme.outline, 1));
    painter.setBrush(selected ? theme.primaryContainer : (isDown() ? theme.pageBackground : theme.surface));
    painter.drawRoundedRect(frame, 8, 8);
    if (hasFocus()) {
        painter.setPen(QPen(theme.seed, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(2, 2, -2, -2), 6, 6);
    }

    const Qt::LayoutDirection direction = layoutDirection();
    int x = padding;
    const int iconTop = (height() - signSize) / 2;
    if (showsCheckmark()) {
        const QRect logical(x - 4, iconTop, signSize, signSize);
        painter.drawPixmap(QStyle::visualRect(direction, rect(), logical), materialPixmap(checkGlyph, signSize, theme.seed));
        // The mark was drawn 4 pixels to the left, so the label moves on by 20, not 24: from 12 to
        // 32, which keeps a gap of 6 after the mark's end at 26.
        x += signSize + iconGap - 4;
    }
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const QRect textRect = QStyle::visualRect(direction, rect(), QRect(x, 0, textWidth + 1, height()));
    painter.setPen(theme.onSurface);
    painter.setFont(font());
    painter.setLayoutDirection(direction);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (m_removable)
        painter.drawPixmap(closeRect(), materialPixmap(closeGlyph, signSize, theme.onSurfaceVariant));
}
