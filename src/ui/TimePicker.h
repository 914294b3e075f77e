#pragma once

#include "ui/RoundedPanel.h"

#include <QTime>

class QPushButton;
class TimeUnitSpinner;

// The time picker: the title "انتخاب زمان", the hour and the minute (hours
// on the left, minutes on the right, as the program writes times), and the
// buttons "انتخاب اکنون" and "تایید".
class TimePicker : public RoundedPanel {
    Q_OBJECT
public:
    explicit TimePicker(const QTime &initial, QWidget *parent = nullptr);

    // The chosen hour and minute (seconds are zero).
    QTime selected() const;
    void setSelected(const QTime &time);

    TimeUnitSpinner *hours() const { return m_hours; }
    TimeUnitSpinner *minutes() const { return m_minutes; }
    QPushButton *nowButton() const { return m_now; }
    QPushButton *confirmButton() const { return m_confirm; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void confirmed(const QTime &time);
    void nowChosen(const QTime &time);

private:
    TimeUnitSpinner *m_hours;
    TimeUnitSpinner *m_minutes;
    QPushButton *m_now;
    QPushButton *m_confirm;
};
