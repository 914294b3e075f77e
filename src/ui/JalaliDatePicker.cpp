/*
 * Builds a date panel in which a month grid and a list of years act on one selected day. Clicks
 * and keys in the grid, the today button and a chosen year all go through setSelected, which
 * clamps the day to the offered years, passes it to the grid and shows its month. Browsing with
 * the arrow buttons changes only the shown month and leaves the selection alone. Both paths end in
 * refresh, which derives the texts, button states and year highlighting from the current fields.
 * The confirmed signal carries the clamped selection.
 */
#include "ui/JalaliDatePicker.h"

#include "ui/AppTheme.h"
#include "core/format/PersianDigits.h"
#include "ui/FormLabels.h"
#include "ui/Icons.h"
#include "ui/JalaliMonthGrid.h"
#include "ui/TextButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Years and day numbers are formatted without group separators, since QString::number adds none.
QString persianNumber(int value) {
    return toPersianDigits(QString::number(value));
}

// The button shows an icon alone, so the name serves as both tooltip and accessible name. The 20
// pixel radius is half of the 40 pixel side, which makes the hover background a circle.
QToolButton *navigationButton(QWidget *parent, char16_t glyph, const QString &name) {
    auto *button = new QToolButton(parent);
    button->setIcon(materialIcon(glyph, appTheme().onSurfaceVariant));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; }"
                                         "QToolButton:hover { background: rgba(9,42,90,20); }"
                                         "QToolButton:disabled { background: transparent; }"));
    return button;
}

// Both variants use the same radius and padding, so a year button keeps its shape when the
// selection moves.
QString yearButtonStyle(bool selected) {
    return selected ? QStringLiteral("QPushButton { background: rgb(9,42,90); color: white; border: none;"
                                     " border-radius: 18px; padding: 6px; }")
                    : QStringLiteral("QPushButton { background: transparent; color: rgb(12,12,12); border: none;"
                                     " border-radius: 18px; padding: 6px; }"
                                     "QPushButton:hover { background: rgba(9,42,90,20); }");
}

}  // namespace

// A lastYear below firstYear is raised to firstYear, so at least one year is offered and clamped
// has a valid range. The widgets and year buttons must exist before the closing setSelected call,
// because that call reaches refresh, which uses them.
JalaliDatePicker::JalaliDatePicker(const JalaliDate &initial, int lastYear, int firstYear, QWidget *parent)
    : RoundedPanel(parent), m_firstYear(firstYear), m_lastYear(std::max(lastYear, firstYear)) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("jalaliDatePicker"));
    setBackground(theme.pickerSurface);
    setRadius(28);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);

    // Title and the chosen day.
    auto *header = new QWidget(this);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(24, 16, 24, 12);
    headerLayout->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("انتخاب تاریخ"), header);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme.fontOf(14, 500));
    QPalette muted = title->palette();
    muted.setColor(QPalette::WindowText, theme.onSurfaceVariant);
    title->setPalette(muted);
    headerLayout->addWidget(title);
    m_headline = new QLabel(header);
    m_headline->setObjectName(QStringLiteral("chosenDay"));
    m_headline->setTextFormat(Qt::PlainText);
    m_headline->setFont(theme.fontOf(22, 700));
    headerLayout->addWidget(m_headline);
    layout->addWidget(header);
    layout->addWidget(divider(this));

    // Month and year, previous and next.
    auto *navigation = new QWidget(this);
    auto *navigationLayout = new QHBoxLayout(navigation);
    navigationLayout->setContentsMargins(12, 6, 12, 2);
    navigationLayout->setSpacing(0);
    m_monthButton = new QToolButton(navigation);
    m_monthButton->setObjectName(QStringLiteral("monthYear"));
    m_monthButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_monthButton->setLayoutDirection(Qt::LeftToRight);  // the arrow after the text, at its left
    m_monthButton->setFont(theme.fontOf(14, 700));
    m_monthButton->setCursor(Qt::PointingHandCursor);
    m_monthButton->setAutoRaise(true);
    m_monthButton->setIconSize(QSize(20, 20));
    m_monthButton->setIcon(materialIcon(0xe5c5 /* arrow_drop_down */, theme.onSurfaceVariant));
    m_monthButton->setFocusPolicy(Qt::TabFocus);
    m_monthButton->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 16px; padding: 6px 10px;"
                                                " color: rgb(68,71,78); }"
                                                "QToolButton:hover { background: rgba(9,42,90,20); }"));
    navigationLayout->addWidget(m_monthButton);
    navigationLayout->addStretch(1);
    // Right to left, the earlier month lies to the right.
    m_previous = navigationButton(navigation, 0xe5cc /* chevron_right */, QStringLiteral("ماه قبل"));
    m_next = navigationButton(navigation, 0xe5cb /* chevron_left */, QStringLiteral("ماه بعد"));
    navigationLayout->addWidget(m_previous);
    navigationLayout->addWidget(m_next);
    layout->addWidget(navigation);

    // The days, or the years.
    m_pages = new QStackedWidget(this);
    auto *gridHolder = new QWidget(m_pages);
    auto *gridLayout = new QVBoxLayout(gridHolder);
    gridLayout->setContentsMargins(12, 0, 12, 0);
    m_grid = new JalaliMonthGrid(gridHolder);
    gridLayout->addWidget(m_grid);
    gridLayout->addStretch(1);
    // The order of adding fixes the page numbers: 0 for the days and 1 for the years, which
    // showYears and isShowingYears rely on.
    m_pages->addWidget(gridHolder);
    m_yearsArea = new QScrollArea(m_pages);
    m_yearsArea->setObjectName(QStringLiteral("years"));
    m_yearsArea->setWidgetResizable(true);
    m_yearsArea->setFrameShape(QFrame::NoFrame);
    m_yearsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_yearsArea->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_pages->addWidget(m_yearsArea);
    // The height follows the grid's size hint, 7 rows of 44 pixels plus 4, or 312. It is fixed so
    // that the panel does not change height between the days and the years.
    m_pages->setFixedHeight(m_grid->sizeHint().height() + 4);
    layout->addWidget(m_pages);

    // Today and confirm.
    auto *actions = new QWidget(this);
    auto *actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(12, 4, 12, 0);
    actionsLayout->setSpacing(4);
    m_today = new TextButton(QStringLiteral("انتخاب امروز"), actions);
    m_today->setObjectName(QStringLiteral("pickToday"));
    m_confirm = new TextButton(QStringLiteral("تایید"), actions);
    m_confirm->setObjectName(QStringLiteral("confirmDate"));
    actionsLayout->addWidget(m_today);
    actionsLayout->addStretch(1);
    actionsLayout->addWidget(m_confirm);
    layout->addWidget(actions);

    buildYears();

    connect(m_previous, &QToolButton::clicked, this, &JalaliDatePicker::showPreviousMonth);
    connect(m_next, &QToolButton::clicked, this, &JalaliDatePicker::showNextMonth);
    connect(m_monthButton, &QToolButton::clicked, this, [this] { showYears(!isShowingYears()); });
    connect(m_grid, &JalaliMonthGrid::daySelected, this, &JalaliDatePicker::setSelected);
    connect(m_grid, &JalaliMonthGrid::dayConfirmed, this, [this](const JalaliDate &date) {
        // The date is stored first, so the signal carries the clamped selection and not the raw
        // date from the grid.
        setSelected(date);
        Q_EMIT confirmed(m_selected);
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] { Q_EMIT confirmed(m_selected); });
    connect(m_today, &QPushButton::clicked, this, [this] {
        const JalaliDate today = JalaliDate::today();
        // The selection is updated before the signal, so a receiver that reads selected() sees the
        // new day.
        setSelected(today);
        Q_EMIT todayChosen(today);
    });

    // Today can be chosen only when its year is offered.
    const JalaliDate today = JalaliDate::today();
    m_today->setEnabled(today.year >= m_firstYear && today.year <= m_lastYear);
    m_grid->setToday(today);
    // The start date passes through the same clamping as later choices, and this call also fills
    // the headline and the month button for the first time.
    setSelected(initial);
}

// The preferred width is set here, while the height comes from the base class.
QSize JalaliDatePicker::sizeHint() const {
    return {340, RoundedPanel::sizeHint().height()};
}

// The range consists of whole years, so comparing the year is enough. With 1391 to 1403 offered, a
// date in 1405 becomes the last day of month 12 of 1403, and one in 1380 becomes 1391/1/1. An
// invalid date also falls back to the first offered day.
JalaliDate JalaliDatePicker::clamped(const JalaliDate &date) const {
    if (!date.isValid() || date.year < m_firstYear)
        return {m_firstYear, 1, 1};
    if (date.year > m_lastYear)
        return {m_lastYear, 12, JalaliDate::daysInMonth(m_lastYear, 12)};
    return date;
}

// Emits no signal, so callers that need one emit it themselves afterwards. The shown month jumps
// to the selection even if the user had browsed elsewhere.
void JalaliDatePicker::setSelected(const JalaliDate &date) {
    m_selected = clamped(date);
    m_grid->setSelected(m_selected);
    showMonth(m_selected.year, m_selected.month);
}

// Does not check the range: callers pass either a clamped date or a month already tested by
// canShowPreviousMonth or canShowNextMonth. The selection stays as it is.
void JalaliDatePicker::showMonth(int year, int month) {
    m_year = year;
    m_month = month;
    m_grid->setMonth(year, month);
    refresh();
}

// Relies on m_year lying within the offered years. With 1391 as the first year, 1391/1 gives
// false, while 1391/2 and 1392/1 give true.
bool JalaliDatePicker::canShowPreviousMonth() const {
    return m_year > m_firstYear || m_month > 1;
}

// The mirror case: in the last year, only month 12 has nothing after it.
bool JalaliDatePicker::canShowNextMonth() const {
    return m_year < m_lastYear || m_month < 12;
}

// The check is repeated here because the method is public and can be called without the button.
// From 1400/1 it goes to 1399/12.
void JalaliDatePicker::showPreviousMonth() {
    if (!canShowPreviousMonth())
        return;
    if (m_month == 1)
        showMonth(m_year - 1, 12);
    else
        showMonth(m_year, m_month - 1);
}

// Month 12 wraps to month 1 of the next year, which is offered because the check above has passed.
void JalaliDatePicker::showNextMonth() {
    if (!canShowNextMonth())
        return;
    if (m_month == 12)
        showMonth(m_year + 1, 1);
    else
        showMonth(m_year, m_month + 1);
}

// Fills three columns row by row: the fifth year has index 4 and lands in row 1, column 1. It runs
// once, from the constructor, since the offered years do not change later.
void JalaliDatePicker::buildYears() {
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *grid = new QGridLayout(holder);
    grid->setContentsMargins(16, 8, 16, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const QFont font = appTheme().fontOf(15, 500);
    int index = 0;
    for (int year = m_firstYear; year <= m_lastYear; ++year, ++index) {
        auto *button = new QPushButton(persianNumber(year), holder);
        button->setFont(font);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(36);
        button->setFocusPolicy(Qt::TabFocus);
        // The property lets offeredYears, showYears and refresh find the year again without
        // parsing the Persian digits of the label.
        button->setProperty("year", year);
        connect(button, &QPushButton::clicked, this, [this, year] { chooseYear(year); });
        grid->addWidget(button, index / 3, index % 3);
        m_yearButtons.append(button);
    }
    // After the loop index equals the number of years, so this row lies below the last button and
    // takes the spare height. With 13 years the last button is in row 4 and the stretch in row 5.
    grid->setRowStretch(index / 3 + 1, 1);
    // The scroll area takes ownership of the holder, which was created without a parent.
    m_yearsArea->setWidget(holder);
}

QList<int> JalaliDatePicker::offeredYears() const {
    QList<int> years;
    for (const QPushButton *button : m_yearButtons)
        years.append(button->property("year").toInt());
    return years;
}

void JalaliDatePicker::chooseYear(int year) {
    if (year < m_firstYear || year > m_lastYear)
        return;
    // The day is cut to the length of the same month in the new year: day 30 of month 12 in a leap
    // year becomes 29 in a common one. The month is that of the selection, not the one last
    // browsed to.
    const int day = std::min(m_selected.day, JalaliDate::daysInMonth(year, m_selected.month));
    showYears(false);
    setSelected({year, m_selected.month, day});
}

// Refreshing after the page switch matters, because refresh asks isShowingYears which arrow to
// draw and whether to hide the month buttons.
void JalaliDatePicker::showYears(bool shown) {
    m_pages->setCurrentIndex(shown ? 1 : 0);
    refresh();
    if (shown) {
        // The chosen year in view.
        for (QPushButton *button : m_yearButtons)
            if (button->property("year").toInt() == m_selected.year)
                m_yearsArea->ensureWidgetVisible(button, 0, 60);
    }
}

bool JalaliDatePicker::isShowingYears() const {
    return m_pages->currentIndex() == 1;
}

// The headline follows the selected day and the month button the shown month, so the two may name
// different months while browsing.
void JalaliDatePicker::refresh() {
    const QDate date = m_selected.toDate();
    m_headline->setText(persianWeekdayName(date.dayOfWeek()) + QLatin1Char(' ') + persianNumber(m_selected.day) +
                        QLatin1Char(' ') + jalaliMonthName(m_selected.month));
    m_monthButton->setText(jalaliMonthName(m_month) + QLatin1Char(' ') + persianNumber(m_year));
    const bool years = isShowingYears();
    m_previous->setVisible(!years);
    m_next->setVisible(!years);
    m_previous->setEnabled(canShowPreviousMonth());
    m_next->setEnabled(canShowNextMonth());
    m_monthButton->setIcon(materialIcon(years ? 0xe5c7 /* arrow_drop_up */ : 0xe5c5 /* arrow_drop_down */,
                                        appTheme().onSurfaceVariant));
    // Each year button is restyled, which clears the old highlight without remembering which
    // button had it.
    for (QPushButton *button : m_yearButtons)
        button->setStyleSheet(yearButtonStyle(button->property("year").toInt() == m_selected.year));
}
