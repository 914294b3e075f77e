/*
 * A row of square cells for a numeric code, all drawn by one widget around a single string,
 * m_text. Keys, paste and input methods all add digits through typeDigits, which starts a fade for
 * each new digit and emits the signals; setText replaces the content without fading. There is no
 * movable cursor: digits are added and removed at the end only, and the highlighted cell follows
 * from the length of the text.
 */
#include "session/CodeEntryField.h"

#include "ui/AppTheme.h"
#include "session/CubicEasing.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace {
constexpr int cellSize = 50;
constexpr int cellRadius = 12;
constexpr double borderWidth = 2.0;
constexpr int minimumGap = 8;
constexpr int fadeMs = 300;
}  // namespace

// At least one cell is kept, so m_length - 1 is always a valid index. Both lists hold one entry
// per cell.
CodeEntryField::CodeEntryField(int length, QWidget *parent)
    : QWidget(parent), m_length(std::max(1, length)), m_opacity(m_length, 1.0), m_fades(m_length, nullptr) {
    // The cells run left to right also in a right-to-left window.
    setLayoutDirection(Qt::LeftToRight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhDigitsOnly);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(cellSize + 2);
    // Each cell has its own animation, so quickly typed digits can fade in side by side. The index
    // is captured by value, as the loop variable is gone when the fade runs.
    for (int i = 0; i < m_length; ++i) {
        auto *fade = new QVariantAnimation(this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(fadeMs);
        fade->setEasingCurve(cubicEasing(0.42, 0.0, 0.58, 1.0));
        connect(fade, &QVariantAnimation::valueChanged, this, [this, i](const QVariant &value) {
            m_opacity[i] = value.toDouble();
            update();
        });
        m_fades[i] = fade;
    }
}

// Accepts Latin, Persian and Arabic-Indic digits. They are stored as typed, so m_text can mix the
// three; converting them is left to the receiver.
bool CodeEntryField::isDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669);
}

// Drops everything but digits and cuts at the length: "12-34567" becomes "12345" in five cells. It
// emits textChanged only on a real change, and never completed, even when the text fills the
// field.
void CodeEntryField::setText(const QString &text) {
    QString digits;
    for (QChar c : text)
        if (isDigit(c) && digits.size() < m_length)
            digits.append(c);
    if (digits == m_text)
        return;
    m_text = digits;
    std::fill(m_opacity.begin(), m_opacity.end(), 1.0);
    update();
    Q_EMIT textChanged(m_text);
}

// With "123" in five cells this is cell 3, the next to be filled; a full field stays on its last
// cell. Without focus it is -1, which matches no cell.
int CodeEntryField::focusedCell() const {
    if (!hasFocus())
        return -1;
    return std::min(static_cast<int>(m_text.size()), m_length - 1);
}

// Spreads the spare width between the cells: at width 350, five cells leave 100, so the gap is 25.
// Pixels lost in the division are split by centring. When the width is too small, the gap and the
// left edge stop at 0.
QRect CodeEntryField::cellRect(int index) const {
    const int available = width() - cellSize * m_length;
    const int gap = m_length > 1 ? std::max(0, available) / (m_length - 1) : 0;
    const int total = cellSize * m_length + gap * (m_length - 1);
    const int left = std::max(0, (width() - total) / 2);
    return {left + index * (cellSize + gap), 1, cellSize, cellSize};
}

QSize CodeEntryField::sizeHint() const {
    return {cellSize * m_length + minimumGap * (m_length - 1), cellSize + 2};
}

QSize CodeEntryField::minimumSizeHint() const {
    return sizeHint();
}

void CodeEntryField::fadeIn(int index) {
    if (index < 0 || index >= m_length)
        return;
    m_opacity[index] = 0.0;
    // Starting a running animation has no effect, so it is stopped first to begin again from 0.
    m_fades[index]->stop();
    m_fades[index]->start();
}

// Takes the digits that still fit and skips the rest, so a pasted "12 34" adds four. One call
// emits textChanged once, however many digits it took, and then completed if the field is now
// full. Typing into a full field takes nothing and so does not emit completed again.
bool CodeEntryField::typeDigits(const QString &typed) {
    bool took = false;
    for (QChar c : typed) {
        if (!isDigit(c) || m_text.size() >= m_length)
            continue;
        m_text.append(c);
        fadeIn(static_cast<int>(m_text.size()) - 1);
        took = true;
    }
    if (!took)
        return false;
    update();
    Q_EMIT textChanged(m_text);
    if (m_text.size() == m_length)
        Q_EMIT completed(m_text);
    return true;
}

void CodeEntryField::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Paste)) {
        typeDigits(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        if (!m_text.isEmpty()) {
            m_text.chop(1);
            // After the chop the size is the index of the emptied cell.
            m_opacity[m_text.size()] = 1.0;
            update();
            Q_EMIT textChanged(m_text);
        }
        // Accepted even when the field is empty, so the key does not travel on to the parent.
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && isDigit(typed.front())) {
        typeDigits(typed);
        event->accept();
        return;
    }
    // Other keys go to the base class, so the parent can still react to them.
    QWidget::keyPressEvent(event);
}

// Only committed text counts; text still being composed is ignored.
void CodeEntryField::inputMethodEvent(QInputMethodEvent *event) {
    if (!event->commitString().isEmpty())
        typeDigits(event->commitString());
    event->accept();
}

QVariant CodeEntryField::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    case Qt::ImCursorRectangle: {
        // The same cell as in focusedCell, but without asking for focus, so there is always a
        // valid rectangle.
        const int cell = std::min(static_cast<int>(m_text.size()), m_length - 1);
        return QRectF(cellRect(cell));
    }
    case Qt::ImEnabled:
        return true;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void CodeEntryField::mousePressEvent(QMouseEvent *event) {
    // A click anywhere only gives focus; it does not choose a cell.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void CodeEntryField::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    // The highlighted border depends on focus, so gaining or losing it needs a repaint.
    update();
}

void CodeEntryField::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
}

void CodeEntryField::paintEvent(QPaintEvent *) {
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont digitFont = theme.fontOf(20, 700);
    painter.setFont(digitFont);
    const int focused = focusedCell();
    for (int i = 0; i < m_length; ++i) {
        // Inset by half the border, so the 2 wide line stays inside the cell.
        const QRectF cell = QRectF(cellRect(i)).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2,
                                                         -borderWidth / 2);
        painter.setPen(QPen(i == focused ? theme.seed : QColor(Qt::black), borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(cell, cellRadius, cellRadius);
        if (i < m_text.size()) {
            // Keeps the fading opacity to this digit; without the restore the next cell's border
            // would be drawn faded too.
            painter.save();
            painter.setOpacity(m_opacity[i]);
            painter.setPen(theme.text);
            painter.drawText(cell, Qt::AlignCenter, QString(m_text.at(i)));
            painter.restore();
        }
    }
}
