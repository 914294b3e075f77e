/*
 * Paints one month as a grid of day cells and turns mouse and keyboard input into a selected day.
 * The position of a day is computed in dayRect from the weekday of the month's first day, and both
 * painting and hit testing use it, so a click lands on the day drawn there. User input stores the
 * selection before emitting a signal, while the setters only store and repaint, so an owner can
 * call them from its slots without a loop.
 */
#include "ui/JalaliMonthGrid.h"

#include "ui/AppTheme.h"
#include "core/format/PersianDigits.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Six rows are enough for the longest case: a month of 31 days starting in the last column puts
// day 31 at index 6 + 30 = 36, which is row 5 counted from 0.
constexpr int rows = 6;
constexpr int columns = 7;

// The weekday letters from Saturday to Friday.
const QString weekdayLetters[columns] = {
    QStringLiteral("ش"), QStringLiteral("ی"), QStringLiteral("د"), QStringLiteral("س"),
    QStringLiteral("چ"), QStringLiteral("پ"), QStringLiteral("ج"),
};

}  // namespace

JalaliMonthGrid::JalaliMonthGrid(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would arrive only while a button is held and hovering would
    // show nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    m_today = JalaliDate::today();
    m_selected = m_today;
    m_year = m_today.year;
    m_month = m_today.month;
}

// The remainder turns Saturday (6) into 0, Sunday (7) into 1 and Friday (5) into 6.
int JalaliMonthGrid::columnOf(const QDate &date) {
    // Qt counts Monday as 1 ... Sunday as 7; Saturday (6) is the first column.
    return (date.dayOfWeek() + 1) % columns;
}

void JalaliMonthGrid::setMonth(int year, int month) {
    m_year = year;
    m_month = month;
    // The hovered number belonged to the previous month's layout, so it is dropped until the
    // pointer moves again.
    m_hoverDay = 0;
    update();
}

void JalaliMonthGrid::setSelected(const JalaliDate &date) {
    m_selected = date;
    update();
}

void JalaliMonthGrid::setToday(const JalaliDate &today) {
    m_today = today;
    update();
}

int JalaliMonthGrid::firstColumn() const {
    return columnOf(JalaliDate{m_year, m_month, 1}.toDate());
}

// Cells are square and between 24 and 44 pixels. A width of 280 gives 40; below 168 the cells stay
// at 24 and the grid is wider than the widget.
int JalaliMonthGrid::cellSide() const {
    return std::max(24, std::min(width() / columns, 44));
}

int JalaliMonthGrid::headerHeight() const {
    return cellSide();
}

// The extra row is for the weekday letters, as headerHeight equals one cell.
QSize JalaliMonthGrid::sizeHint() const {
    return {columns * 44, (rows + 1) * 44};
}

// If the month starts in column 2, day 10 has index 11, so it is in row 1, column 4. Right to
// left, that column is drawn as the third from the left, 6 - 4 = 2.
QRect JalaliMonthGrid::dayRect(int day) const {
    const int side = cellSide();
    const int left = (width() - columns * side) / 2;
    const int index = firstColumn() + day - 1;
    const int column = index % columns;
    const int row = index / columns;
    // Right to left: the first column is at the right edge.
    const int visualColumn = isRightToLeft() ? columns - 1 - column : column;
    return {left + visualColumn * side, headerHeight() + row * side, side, side};
}

// Returns 0 for the letters, the blank cells and the margins; real days start at 1, so 0 also
// means no hovered day.
int JalaliMonthGrid::dayAt(const QPoint &point) const {
    const int days = JalaliDate::daysInMonth(m_year, m_month);
    for (int day = 1; day <= days; ++day)
        if (dayRect(day).contains(point))
            return day;
    return 0;
}

void JalaliMonthGrid::paintEvent(QPaintEvent *) {
    const AppTheme &theme = appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = cellSide();
    const int left = (width() - columns * side) / 2;

    painter.setFont(theme.fontOf(13, 700));
    painter.setPen(theme.onSurfaceVariant);
    for (int column = 0; column < columns; ++column) {
        const int visualColumn = isRightToLeft() ? columns - 1 - column : column;
        painter.drawText(QRect(left + visualColumn * side, 0, side, headerHeight()), Qt::AlignCenter,
                         weekdayLetters[column]);
    }

    const QFont dayFont = theme.fontOf(14, 500);
    const int days = JalaliDate::daysInMonth(m_year, m_month);
    for (int day = 1; day <= days; ++day) {
        const QRectF cell = QRectF(dayRect(day));
        // The disc leaves 3 pixels free on each side of the cell, which is just enough for the
        // focus ring: 2 pixels out plus half of its 2 pixel pen.
        const double circle = side - 6;
        QRectF disc(0, 0, circle, circle);
        disc.moveCenter(cell.center());
        const JalaliDate date{m_year, m_month, day};
        const bool selected = date == m_selected;
        const bool today = date == m_today;
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.seed);
            painter.drawEllipse(disc);
        } else {
            if (day == m_hoverDay) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(9, 42, 90, 24));
                painter.drawEllipse(disc);
            }
            if (today) {
                painter.setPen(QPen(theme.seed, 1.2));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(disc);
            }
        }
        painter.setFont(dayFont);
        painter.setPen(selected ? theme.onPrimary : today ? theme.seed : theme.text);
        painter.drawText(cell, Qt::AlignCenter, toPersianDigits(QString::number(day)));
        if (selected && hasFocus()) {
            painter.setPen(QPen(theme.primaryContainer, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(disc.adjusted(-2, -2, 2, 2));
        }
    }
}

void JalaliMonthGrid::mousePressEvent(QMouseEvent *event) {
    const int day = dayAt(event->position().toPoint());
    if (day == 0 || event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    m_selected = {m_year, m_month, day};
    update();
    Q_EMIT daySelected(m_selected);
}

void JalaliMonthGrid::mouseMoveEvent(QMouseEvent *event) {
    const int day = dayAt(event->position().toPoint());
    if (day != m_hoverDay) {
        m_hoverDay = day;
        update();
    }
}

void JalaliMonthGrid::leaveEvent(QEvent *event) {
    m_hoverDay = 0;
    update();
    QWidget::leaveEvent(event);
}

// Left and Right follow the reading direction, while Up and Down move by a whole week. Other keys
// go to the base class, and so does Return when the selection is not in the shown month.
void JalaliMonthGrid::keyPressEvent(QKeyEvent *event) {
    const bool rtl = isRightToLeft();
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = rtl ? 1 : -1;
        break;
    case Qt::Key_Right:
        step = rtl ? -1 : 1;
        break;
    case Qt::Key_Up:
        step = -columns;
        break;
    case Qt::Key_Down:
        step = columns;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selected.year == m_year && m_selected.month == m_month) {
            event->accept();
            Q_EMIT dayConfirmed(m_selected);
            return;
        }
        break;
    default:
        break;
    }
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const int days = JalaliDate::daysInMonth(m_year, m_month);
    // When the selection lies in another month, counting starts from day 1 of the shown one.
    const int current = (m_selected.year == m_year && m_selected.month == m_month) ? m_selected.day : 1;
    // Steps stop at the ends of the month: Down from day 28 of 30 gives 30, and Up from day 3
    // gives 1.
    const int day = std::clamp(current + step, 1, days);
    m_selected = {m_year, m_month, day};
    update();
    Q_EMIT daySelected(m_selected);
}
