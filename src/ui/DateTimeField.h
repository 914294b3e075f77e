#pragma once

#include <QDateTime>
#include <QWidget>

class QLabel;
class TextButton;

// How a DateTimeField looks; the defaults are those of the transaction and
// invoice forms.
struct DateTimeFieldSetup {
    // Object names of the two value labels, as the forms' tests find them
    // (the bank form: "bankDate", "bankTime").
    QString dateLabelName = QStringLiteral("dateLabel");
    QString timeLabelName = QStringLiteral("timeLabel");
    // The words before each value.
    QString dateCaption = QStringLiteral("تاریخ: ");
    QString timeCaption = QStringLiteral("ساعت: ");
    // false: caption and value in one label ("تاریخ: <date>"); true: the
    // caption in a label of its own (font 15, weight 500) before the value
    // (font 15), as on the bank form with "تاریخ : " and "ساعت : ".
    bool captionApart = false;
    // A divider between the date row and the time row (the note sheet).
    bool dividerBetween = false;
    // true: the time as formatTime ("۰۵ : ۰۹"); false: formatTimeUnpadded
    // ("۵ : ۹", the bank form and the invoice page).
    bool paddedTime = true;
};

// The date and time rows of a form: each a plain-text label with the picked
// value and a text button at the row's end ("تغییر تاریخ", "تغییر ساعت").
// The date button opens the Jalali date sheet (starting at today, the years
// up to the current one), the time button the time sheet (starting at the
// held hour and minute, or now when none is held). The one pick rule:
// - a picked day keeps the held hour and minute and the held time zone
//   (withPickedDate() keeps UTC, an offset or a zone as they were),
//   seconds 0; with no date-time held yet, the day at 00:00 local time;
// - a picked time keeps the held day and time zone, seconds 0; with none
//   held, today at that time, local time;
// - a dismissed sheet changes nothing.
// dateTimeChanged is sent after every change of the held value.
//
// A date-time given in UTC or at a fixed offset (a record's date) is held on
// the local clock (onLocalClock()), so the labels and the picks read the
// user's own day and hour. An invalid QDateTime means "none yet" (a stored
// transaction or invoice without a date): the labels then show the captions
// alone.
class DateTimeField : public QWidget {
    Q_OBJECT
public:
    explicit DateTimeField(const QDateTime &initial, QWidget *parent = nullptr, DateTimeFieldSetup setup = {});

    QDateTime dateTime() const { return m_dateTime; }
    void setDateTime(const QDateTime &dateTime);

    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    TextButton *dateButton() const { return m_dateButton; }
    TextButton *timeButton() const { return m_timeButton; }

    // What the buttons do: open the sheet; its answer goes to the setter
    // below. Nothing happens after this field is gone.
    void pickDate();
    void pickTime();

    // The answers of the sheets (an invalid one changes nothing).
    void applyPickedDate(const QDate &day);
    void applyPickedTime(const QTime &time);

    // The rule itself, for the forms' own checks.
    static QDateTime withPickedDate(const QDateTime &current, const QDate &day);
    static QDateTime withPickedTime(const QDateTime &current, const QTime &time);

Q_SIGNALS:
    void dateTimeChanged(const QDateTime &dateTime);

private:
    void showDateTime();

    DateTimeFieldSetup m_setup;
    QDateTime m_dateTime;
    QLabel *m_dateLabel;
    QLabel *m_timeLabel;
    TextButton *m_dateButton;
    TextButton *m_timeButton;
};
