/*
 * Draws an outlined text field around a frameless QLineEdit that does the editing. Focus and text
 * changes of the inner edit lead to updateFloat(), which picks the label's end position and moves
 * m_float there, animated or at once. paintEvent() derives the label's size and place and the gap
 * in the outline from that number, while layoutEdit() places the edit and the suffix. Both leave
 * the same strip free at the top, half a floating label high, so that the label can straddle the
 * outline.
 */
#include "ui/OutlinedTextField.h"

#include "ui/AppTheme.h"
#include "ui/TypingLimit.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QValidator>
#include <QVariantAnimation>

namespace {
constexpr int horizontalPadding = 14;
constexpr int fieldHeight = 56;
constexpr int labelGap = 4;
}  // namespace

OutlinedTextField::OutlinedTextField(const QString &label, const QString &hint, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_label(label), m_hint(hint),
      m_animation(new QVariantAnimation(this)) {
    const AppTheme &theme = appTheme();
    // Focus requested for the field lands in the inner edit, which is why the code below asks
    // m_edit whether it has focus.
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    m_edit->setFrame(false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0; }"));
    m_edit->setFont(theme.fontOf(16, 400));
    alignText();
    m_edit->installEventFilter(this);
    m_animation->setDuration(150);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_float = value.toDouble();
        update();
    });
    // Fires for typed text and for text set by the program alike, so both move the label.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        updateFloat(true);
        Q_EMIT textChanged(text);
    });
    updateFloat(false);
}

QString OutlinedTextField::text() const {
    return m_edit->text();
}

void OutlinedTextField::setText(const QString &text) {
    m_edit->setText(text);
}

void OutlinedTextField::setLabel(const QString &label) {
    m_label = label;
    update();
}

void OutlinedTextField::setHint(const QString &hint) {
    m_hint = hint;
    // Decides whether the new hint may show now or has to wait until the label floats.
    updateFloat(false);
}

void OutlinedTextField::setMaxLength(int length) {
    setTypingLimit(m_edit, length);
}

void OutlinedTextField::setSuffix(const QString &suffix) {
    if (!m_suffix) {
        m_suffix = new QLabel(this);
        m_suffix->setTextFormat(Qt::PlainText);
        m_suffix->setFont(appTheme().fontOf(14, 400));
        m_suffix->setStyleSheet(QStringLiteral("color: %1;").arg(styleSheetColor(appTheme().onSurfaceVariant)));
    }
    m_suffix->setText(suffix);
    m_suffix->setVisible(!suffix.isEmpty());
    layoutEdit();
}

QString OutlinedTextField::suffix() const {
    return m_suffix ? m_suffix->text() : QString();
}

bool OutlinedTextField::isLabelFloating() const {
    // An empty label counts as floating, so that the hint can show without focus.
    return m_edit->hasFocus() || !m_edit->text().isEmpty() || m_label.isEmpty();
}

QFont OutlinedTextField::restingFont() const {
    return appTheme().font(TextStyle::fieldLabel);
}

QFont OutlinedTextField::floatingFont() const {
    QFont font = restingFont();
    // A 16 px font becomes 12 px. The lower bound keeps the size valid, also for a font sized in
    // points, whose pixelSize() is -1.
    font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * 0.75)));
    return font;
}

int OutlinedTextField::topInset() const {
    return QFontMetrics(floatingFont()).height() / 2;
}

QSize OutlinedTextField::sizeHint() const {
    const int editHeight = m_edit->sizeHint().height();
    // An edit 20 high needs 44, so the box stays at 56; one 40 high makes it 64. The strip for the
    // floating label comes on top of that.
    return {240, topInset() + std::max(fieldHeight, editHeight + 24)};
}

QSize OutlinedTextField::minimumSizeHint() const {
    return {80, sizeHint().height()};
}

void OutlinedTextField::updateFloat(bool animate) {
    const bool floating = isLabelFloating();
    // The hint shows only while the label is out of the way.
    m_edit->setPlaceholderText(floating ? m_hint : QString());
    const double target = floating ? 1.0 : 0.0;
    // A hidden field jumps to the end state. A visible one starts from the present m_float, so a
    // label turned back at 0.4 returns from there without a jump.
    if (animate && isVisible()) {
        m_animation->stop();
        m_animation->setStartValue(m_float);
        m_animation->setEndValue(target);
        m_animation->start();
    } else {
        m_float = target;
        update();
    }
}

void OutlinedTextField::layoutEdit() {
    const int inset = topInset();
    const int editHeight = m_edit->sizeHint().height();
    const int boxHeight = height() - inset;
    int editLeft = horizontalPadding;
    int editWidth = width() - 2 * horizontalPadding;
    if (m_suffix && !m_suffix->text().isEmpty()) {
        // The unit sits at the end side, the text makes room for it.
        const QSize suffixSize = m_suffix->sizeHint();
        const int room = suffixSize.width() + 8;
        // In a field 240 wide, a suffix 30 wide takes 38 with its gap: the edit spans 14 to 188
        // and the suffix starts at 196. Right to left, the suffix starts at 14 and the edit at 52.
        editWidth = std::max(0, editWidth - room);
        const int suffixX = isRightToLeft() ? horizontalPadding : width() - horizontalPadding - suffixSize.width();
        if (isRightToLeft())
            editLeft += room;
        m_suffix->setGeometry(suffixX, inset + (boxHeight - suffixSize.height()) / 2, suffixSize.width(),
                              suffixSize.height());
    }
    m_edit->setGeometry(editLeft, inset + (boxHeight - editHeight) / 2, editWidth, editHeight);
}

void OutlinedTextField::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutEdit();
}

void OutlinedTextField::mousePressEvent(QMouseEvent *event) {
    // Clicks on the padding or the outline reach the field instead of the edit, and start editing
    // as well.
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// The side is chosen here from the layout direction; AlignAbsolute keeps Qt from mirroring it a
// second time. A change of direction therefore has to call this again.
void OutlinedTextField::alignText() {
    // Text starts at the field's start whatever it holds: digits alone would
    // otherwise sit at the left of a right-to-left field.
    m_edit->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                         (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

void OutlinedTextField::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        alignText();
        layoutEdit();
    }
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

bool OutlinedTextField::eventFilter(QObject *watched, QEvent *event) {
    // Qt switches the focus widget before it sends these events, so hasFocus() already gives the
    // new state. The extra update() is for the outline, whose colour and width change even when
    // the label stays put.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        updateFloat(true);
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void OutlinedTextField::paintEvent(QPaintEvent *) {
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_edit->hasFocus();
    const double lineWidth = focused ? 2.0 : 1.0;
    const int inset = topInset();
    // Pulled in by half the pen width, because a stroke is centred on its path and its outer half
    // would otherwise be cut off at the widget's edge.
    const QRectF box = QRectF(0, inset, width(), height() - inset)
                           .adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);

    // The label moves from the text's place onto the outline and shrinks.
    const QFont resting = restingFont();
    const QFont floating = floatingFont();
    QFont font = resting;
    font.setPixelSize(std::max(1, static_cast<int>(resting.pixelSize() +
                                                     (floating.pixelSize() - resting.pixelSize()) * m_float)));
    const QFontMetrics metrics(font);
    // A little slack: shaped Persian text may measure a pixel wider when elided.
    const int labelWidth = std::min(metrics.horizontalAdvance(m_label) + 2, width() - 2 * horizontalPadding);
    const double restingY = box.center().y() - metrics.height() / 2.0;
    const double floatingY = box.top() - metrics.height() / 2.0;
    // Both ends use the current font's height. With the box from 9 to 63 and a text height of 16,
    // the label's top goes from 28 to 1 and is at 14.5 halfway.
    const double labelY = restingY + (floatingY - restingY) * m_float;
    const bool rtl = isRightToLeft();
    const double labelX = rtl ? width() - horizontalPadding - labelWidth : horizontalPadding;
    const QRectF labelRect(labelX, labelY, labelWidth, metrics.height());

    // The outline, with a gap where the floating label sits on it.
    QPainterPath outline;
    outline.addRoundedRect(box, theme.fieldRadius, theme.fieldRadius);
    // The clip that cuts the gap must be gone before the label is drawn, since the label lies
    // inside that gap; restore() drops it.
    painter.save();
    if (!m_label.isEmpty() && m_float > 0.5) {
        QPainterPath visible;
        visible.addRect(QRectF(rect()));
        QPainterPath gap;
        gap.addRect(labelRect.adjusted(-labelGap, 0, labelGap, 0));
        painter.setClipPath(visible.subtracted(gap));
    }
    const QColor lineColor = !isEnabled() ? theme.outlineVariant : focused ? theme.seed : QColor(Qt::black);
    painter.setPen(QPen(lineColor, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();

    if (!m_label.isEmpty()) {
        painter.setFont(font);
        painter.setPen(focused ? theme.seed : theme.onSurfaceVariant);
        const QString shown = metrics.elidedText(m_label, Qt::ElideRight, labelWidth);
        painter.drawText(labelRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
    }
}
