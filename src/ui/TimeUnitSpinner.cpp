/*
 * Buttons, wheel and keys all go through step() to setValue(), the one place that wraps the
 * number, updates the label and emits valueChanged. The label shows only the digits; the rounded
 * field behind it is painted by this widget and changes colour with the keyboard focus.
 */
#include "ui/TimeUnitSpinner.h"

#include "ui/AppTheme.h"
#include "core/format/PersianDigits.h"
#include "ui/Icons.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

QToolButton *stepButton(QWidget *parent, char16_t glyph, const QString &name) {
    auto *button = new QToolButton(parent);
    button->setIcon(materialIcon(glyph, appTheme().seed));
    button->setIconSize(QSize(28, 28));
    button->setFixedSize(56, 36);
    button->setAutoRaise(true);
    // Holding the button down keeps stepping.
    button->setAutoRepeat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The buttons stay out of the focus chain, so the spinner as a whole is a single Tab stop.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; }"
                                         "QToolButton:hover { background: rgba(9,42,90,20); }"));
    return button;
}

}  // namespace

TimeUnitSpinner::TimeUnitSpinner(int maximum, const QString &name, QWidget *parent)
    : QWidget(parent), m_maximum(maximum) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_up = stepButton(this, 0xe316 /* keyboard_arrow_up */, name + QStringLiteral(" بیشتر"));
    m_down = stepButton(this, 0xe313 /* keyboard_arrow_down */, name + QStringLiteral(" کمتر"));
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(appTheme().fontOf(40, 500));
    m_label->setFixedSize(96, 72);
    layout->addWidget(m_up, 0, Qt::AlignHCenter);
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    layout->addWidget(m_down, 0, Qt::AlignHCenter);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    // The value is already 0, so this only fills the label and emits nothing.
    setValue(0);
}

void TimeUnitSpinner::setValue(int value) {
    const int span = m_maximum + 1;
    // The remainder of a negative number is negative in C++, so the span is added before the
    // second remainder. With a maximum of 23, -1 becomes 23 and 24 becomes 0; with 59, ten steps
    // down from 5 give -5 and then 55.
    value = ((value % span) + span) % span;
    const bool changed = value != m_value;
    m_value = value;
    m_label->setText(toPersianDigits(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'))));
    if (changed)
        Q_EMIT valueChanged(value);
}

void TimeUnitSpinner::step(int by) {
    setValue(m_value + by);
}

void TimeUnitSpinner::wheelEvent(QWheelEvent *event) {
    // Wheels and touchpads may report less than a full notch of 120, so the rest is kept between
    // events. Three events of 50 add up to 150: one step, with 30 left over.
    m_wheelRest += event->angleDelta().y();
    while (m_wheelRest >= 120) {
        step(1);
        m_wheelRest -= 120;
    }
    while (m_wheelRest <= -120) {
        step(-1);
        m_wheelRest += 120;
    }
    event->accept();
}

void TimeUnitSpinner::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Up:
        step(1);
        break;
    case Qt::Key_Down:
        step(-1);
        break;
    case Qt::Key_PageUp:
        step(10);
        break;
    case Qt::Key_PageDown:
        step(-10);
        break;
    default:
        // Other keys go to the base class and return before accept(), so Tab and the dialog's keys
        // keep working.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TimeUnitSpinner::paintEvent(QPaintEvent *) {
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(m_label->geometry()), 12, 12);
    // Child widgets are painted after their parent, so the digits appear on top of this field.
    painter.fillPath(path, hasFocus() ? theme.primaryContainer : QColor(0xE6, 0xE8, 0xF0));
}

void TimeUnitSpinner::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    // The field's colour depends on the focus, so it has to be repainted here and in
    // focusOutEvent().
    update();
}

void TimeUnitSpinner::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
}
