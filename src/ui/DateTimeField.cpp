/*
 * Holds one date-time, shows it as a date row and a time row, and lets the user change either half
 * through a picker sheet. A button opens its sheet, the answer goes to applyPickedDate() or
 * applyPickedTime(), the static withPicked functions merge it into the held value, and
 * setDateTime() stores the result. From there showDateTime() rewrites both labels and
 * dateTimeChanged is sent. The constructor sets the first value directly, so that one sends no
 * signal.
 */
#include "ui/DateTimeField.h"

#include "core/format/DateFormat.h"
#include "core/format/JalaliDate.h"
#include "core/format/LocalClock.h"
#include "ui/AppTheme.h"
#include "ui/FormLabels.h"
#include "ui/PickerSheets.h"
#include "ui/TextButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A value label laid out in the widget's direction whatever its text: QLabel
// takes the direction of a plain text from its first letter, so a text of
// digits alone ("۵۱ : ۱۲") would read left to right in a right-to-left form.
class DirectedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting: the alignment is mirrored for the layout direction and the
    // same direction is forced on the text, so both agree even for digits alone.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const Qt::LayoutDirection direction = layoutDirection();
        const int flags = int(QStyle::visualAlignment(direction, alignment())) | Qt::TextSingleLine |
                          (direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), text(), foregroundRole());
    }
};

// The font is passed on by value in setFont(), so the pointer needs to be valid only during this
// call.
QLabel *valueLabel(QWidget *parent, const QFont *font = nullptr) {
    auto *label = new DirectedLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (font)
        label->setFont(*font);
    return label;
}

// One row: [caption] value button.
QLabel *addRow(QVBoxLayout *layout, QWidget *parent, const DateTimeFieldSetup &setup, const QString &caption,
               const QString &name, TextButton *button) {
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    QLabel *value = nullptr;
    if (setup.captionApart) {
        const AppTheme &theme = appTheme();
        row->addWidget(plainLabel(caption, theme.fontOf(15, 500), parent));
        const QFont font = theme.fontOf(15);
        value = valueLabel(parent, &font);
    } else {
        value = valueLabel(parent);
    }
    value->setObjectName(name);
    // The stretch of 1 against the button's 0 gives the value all spare width and keeps the button
    // at the row's end.
    row->addWidget(value, 1);
    row->addWidget(button, 0);
    layout->addLayout(row);
    return value;
}

// A date that the Jalali formatter rejects with std::domain_error gives an empty text, so the
// exception does not reach the constructor or setDateTime().
QString dateText(const QDateTime &dateTime) {
    try {
        return formatJalaliDate(dateTime);
    } catch (const std::domain_error &) {
        return QString();
    }
}

// Cuts seconds and milliseconds: 14:37:52.250 becomes 14:37:00.000.
QTime minuteOf(const QTime &time) {
    return QTime(time.hour(), time.minute());
}

}  // namespace

DateTimeField::DateTimeField(const QDateTime &initial, QWidget *parent, DateTimeFieldSetup setup)
    : QWidget(parent), m_setup(std::move(setup)), m_dateTime(onLocalClock(initial)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_dateButton = new TextButton(QStringLiteral("تغییر تاریخ"), this);
    m_timeButton = new TextButton(QStringLiteral("تغییر ساعت"), this);
    m_dateLabel = addRow(layout, this, m_setup, m_setup.dateCaption, m_setup.dateLabelName, m_dateButton);
    if (m_setup.dividerBetween)
        layout->addWidget(divider(this));
    m_timeLabel = addRow(layout, this, m_setup, m_setup.timeCaption, m_setup.timeLabelName, m_timeButton);
    connect(m_dateButton, &QPushButton::clicked, this, &DateTimeField::pickDate);
    connect(m_timeButton, &QPushButton::clicked, this, &DateTimeField::pickTime);
    // Needs both labels, so it comes after the two addRow() calls.
    showDateTime();
}

void DateTimeField::setDateTime(const QDateTime &given) {
    // A record's date (in UTC) is shown and edited on the local clock.
    const QDateTime dateTime = onLocalClock(given);
    // QDateTime's == compares moments in time, so two values with different time specs can be
    // equal. The spec is compared too, because it decides which day and hour the labels show.
    if (dateTime == m_dateTime && dateTime.timeSpec() == m_dateTime.timeSpec())
        return;
    // Stored and shown before the signal, so a slot that calls dateTime() reads the new value.
    m_dateTime = dateTime;
    showDateTime();
    Q_EMIT dateTimeChanged(m_dateTime);
}

void DateTimeField::pickDate() {
    // Read once, so the start day and the last year offered agree even if midnight passes in
    // between.
    const JalaliDate today = JalaliDate::today();
    // The sheet answers only while this field lives (PickerSheets.h).
    showJalaliDatePickerSheet(this, today, today.year, [this](std::optional<JalaliDate> picked) {
        if (picked)
            applyPickedDate(picked->toDate());
    });
}

void DateTimeField::pickTime() {
    const QTime start = m_dateTime.isValid() ? minuteOf(m_dateTime.time()) : minuteOf(QTime::currentTime());
    showTimePickerSheet(this, start, [this](std::optional<QTime> picked) {
        if (picked)
            applyPickedTime(*picked);
    });
}

void DateTimeField::applyPickedDate(const QDate &day) {
    if (day.isValid())
        setDateTime(withPickedDate(m_dateTime, day));
}

void DateTimeField::applyPickedTime(const QTime &time) {
    if (time.isValid())
        setDateTime(withPickedTime(m_dateTime, time));
}

// With 14:37:52 held on the 3rd, picking the 10th gives the 10th at 14:37:00. An invalid day
// returns the current value with its seconds untouched.
QDateTime DateTimeField::withPickedDate(const QDateTime &current, const QDate &day) {
    if (!day.isValid())
        return current;
    if (!current.isValid())
        return QDateTime(day, QTime(0, 0));
    // A copy keeps the time zone (Qt::TimeSpec, offset or zone).
    QDateTime result = current;
    result.setDate(day);
    result.setTime(minuteOf(current.time()));
    return result;
}

QDateTime DateTimeField::withPickedTime(const QDateTime &current, const QTime &time) {
    if (!time.isValid())
        return current;
    if (!current.isValid())
        return QDateTime(QDate::currentDate(), minuteOf(time));
    // Copied for the same reason as in withPickedDate(): a QDateTime built from day and time alone
    // would be in local time.
    QDateTime result = current;
    result.setTime(minuteOf(time));
    return result;
}

void DateTimeField::showDateTime() {
    QString date;
    QString time;
    if (m_dateTime.isValid()) {
        date = dateText(m_dateTime);
        time = m_setup.paddedTime ? formatTime(m_dateTime) : formatTimeUnpadded(m_dateTime.time());
    }
    // With separate captions the value labels hold the value alone; otherwise each setText() has
    // to put the caption back in front.
    if (m_setup.captionApart) {
        m_dateLabel->setText(date);
        m_timeLabel->setText(time);
    } else {
        m_dateLabel->setText(m_setup.dateCaption + date);
        m_timeLabel->setText(m_setup.timeCaption + time);
    }
}
