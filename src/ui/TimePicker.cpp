/*
 * Joins two spinners and two buttons into one panel. The spinners hold the chosen time and there
 * is no second copy: selected() reads them and setSelected() writes them. Both buttons report
 * through signals and leave closing or storing to whoever listens.
 */
#include "ui/TimePicker.h"

#include "ui/AppTheme.h"
#include "ui/TextButton.h"
#include "ui/TimeUnitSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TimePicker::TimePicker(const QTime &initial, QWidget *parent) : RoundedPanel(parent) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("timePicker"));
    setBackground(theme.pickerSurface);
    setRadius(28);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 12, 8);
    layout->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("انتخاب زمان"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme.fontOf(14, 500));
    QPalette muted = title->palette();
    muted.setColor(QPalette::WindowText, theme.onSurfaceVariant);
    title->setPalette(muted);
    layout->addWidget(title);

    auto *clock = new QWidget(this);
    auto *clockLayout = new QHBoxLayout(clock);
    clockLayout->setContentsMargins(0, 0, 12, 0);
    clockLayout->setSpacing(8);
    // The argument is the highest value, not the count: hours run from 0 to 23 and minutes from 0
    // to 59.
    m_hours = new TimeUnitSpinner(23, QStringLiteral("ساعت"), clock);
    m_minutes = new TimeUnitSpinner(59, QStringLiteral("دقیقه"), clock);
    auto *colon = new QLabel(QStringLiteral(":"), clock);
    colon->setFont(theme.fontOf(40, 500));
    colon->setAlignment(Qt::AlignCenter);
    // Right to left, the first widget is at the right: minutes, ":", hours.
    clockLayout->addStretch(1);
    clockLayout->addWidget(m_minutes);
    clockLayout->addWidget(colon);
    clockLayout->addWidget(m_hours);
    clockLayout->addStretch(1);
    layout->addWidget(clock);

    auto *actions = new QWidget(this);
    auto *actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    m_now = new TextButton(QStringLiteral("انتخاب اکنون"), actions);
    m_now->setObjectName(QStringLiteral("pickNow"));
    m_confirm = new TextButton(QStringLiteral("تایید"), actions);
    m_confirm->setObjectName(QStringLiteral("confirmTime"));
    actionsLayout->addWidget(m_now);
    actionsLayout->addStretch(1);
    actionsLayout->addWidget(m_confirm);
    layout->addWidget(actions);

    connect(m_confirm, &QPushButton::clicked, this, [this] { Q_EMIT confirmed(selected()); });
    connect(m_now, &QPushButton::clicked, this, [this] {
        const QTime now = QTime::currentTime();
        // The spinners are set first and then read back, so the signal carries what they show,
        // without seconds: 14:35:42 is sent as 14:35:00.
        setSelected(now);
        Q_EMIT nowChosen(selected());
    });
    // An invalid time has to be replaced here: its hour and minute are both -1, which the spinners
    // would wrap round to 23:59.
    setSelected(initial.isValid() ? initial : QTime::currentTime());
}

QSize TimePicker::sizeHint() const {
    // The preferred width is fixed at 320, while the height follows the contents.
    return {320, RoundedPanel::sizeHint().height()};
}

QTime TimePicker::selected() const {
    return QTime(m_hours->value(), m_minutes->value());
}

void TimePicker::setSelected(const QTime &time) {
    m_hours->setValue(time.hour());
    m_minutes->setValue(time.minute());
}
