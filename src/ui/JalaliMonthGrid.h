#pragma once

#include "core/format/JalaliDate.h"

#include <QWidget>

// The days of one Jalali month in a grid of seven columns, the week
// starting on Saturday (شنبه) at the right, with the weekday letters above.
// The selected day is a filled navy circle, today an outlined one. A click
// selects a day; the arrow keys move the selection within the month (right
// to left: Left is the next day), Return confirms.
class JalaliMonthGrid : public QWidget {
    Q_OBJECT
public:
    explicit JalaliMonthGrid(QWidget *parent = nullptr);

    void setMonth(int year, int month);
    int year() const { return m_year; }
    int month() const { return m_month; }
    void setSelected(const JalaliDate &date);
    JalaliDate selected() const { return m_selected; }
    void setToday(const JalaliDate &today);

    // The column of a day (0: Saturday ... 6: Friday) and the first day's
    // column of the shown month.
    static int columnOf(const QDate &date);
    int firstColumn() const;
    // The rectangle of a day of the shown month, in widget coordinates.
    QRect dayRect(int day) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

Q_SIGNALS:
    void daySelected(const JalaliDate &date);
    void dayConfirmed(const JalaliDate &date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int dayAt(const QPoint &point) const;
    int cellSide() const;
    int headerHeight() const;

    int m_year = 1403;
    int m_month = 1;
    JalaliDate m_selected;
    JalaliDate m_today;
    int m_hoverDay = 0;
};
