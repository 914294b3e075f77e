#pragma once

#include "core/format/JalaliDate.h"
#include "ui/RoundedPanel.h"

#include <QList>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class JalaliMonthGrid;

// The Jalali date picker: the title "انتخاب تاریخ" and the chosen day in
// large type; a row with the month and year (a tap opens the list of years)
// and the buttons to the previous and next month; the month's days; and
// the buttons "انتخاب امروز" and "تایید". Persian names and digits, right to
// left. Only the years from `firstYear` to `lastYear` are offered; a start
// date outside them is moved to the nearest offered day.
class JalaliDatePicker : public RoundedPanel {
    Q_OBJECT
public:
    static constexpr int defaultFirstYear = 1391;

    JalaliDatePicker(const JalaliDate &initial, int lastYear, int firstYear = defaultFirstYear,
                     QWidget *parent = nullptr);

    JalaliDate selected() const { return m_selected; }
    void setSelected(const JalaliDate &date);
    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }
    int firstYear() const { return m_firstYear; }
    int lastYear() const { return m_lastYear; }

    void showPreviousMonth();
    void showNextMonth();
    bool canShowPreviousMonth() const;
    bool canShowNextMonth() const;
    // The list of years (instead of the days) and back.
    void showYears(bool shown);
    bool isShowingYears() const;
    // The years the list offers, in its order.
    QList<int> offeredYears() const;
    void chooseYear(int year);

    QPushButton *todayButton() const { return m_today; }
    QPushButton *confirmButton() const { return m_confirm; }
    JalaliMonthGrid *monthGrid() const { return m_grid; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void confirmed(const JalaliDate &date);
    void todayChosen(const JalaliDate &date);

private:
    JalaliDate clamped(const JalaliDate &date) const;
    void showMonth(int year, int month);
    void refresh();
    void buildYears();

    int m_firstYear;
    int m_lastYear;
    JalaliDate m_selected;
    int m_year = 0;
    int m_month = 0;
    QLabel *m_headline;
    QToolButton *m_monthButton;
    QToolButton *m_previous;
    QToolButton *m_next;
    QStackedWidget *m_pages;
    JalaliMonthGrid *m_grid;
    QScrollArea *m_yearsArea;
    QList<QPushButton *> m_yearButtons;
    QPushButton *m_today;
    QPushButton *m_confirm;
};
