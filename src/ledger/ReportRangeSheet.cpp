/*
 * Lets the user choose the start and end of a party's report, by a preset chip or by picking days,
 * and hands the pair to a callback. The state is the stored start, end and preset index; labels
 * and chips only mirror it and are rewritten by showRange() after each accepted change. A picked
 * day is tested against the other end before it is stored, so a refused pick leaves the range as
 * it was.
 */
#include "ledger/ReportRangeSheet.h"

#include "ledger/TransactionDetailRules.h"
#include "ui/AppTheme.h"
#include "ui/FormLabels.h"
#include "ui/Chip.h"
#include "ui/FlowLayout.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/PickerSheets.h"
#include "ui/RaisedButton.h"
#include "ui/RoundedPanel.h"
#include "ui/TextButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// The defaults are copied from the parameters and the current range then moves from them. Members
// are initialised in the order of their declaration, so the defaults must be declared before
// m_start and m_end.
ReportRangeSheet::ReportRangeSheet(QWidget *context, const QString &partyName, QDateTime defaultStart,
                                   QDateTime defaultEnd, OnReport onReport)
    : BottomSheet(context), m_defaultStart(defaultStart), m_defaultEnd(defaultEnd), m_start(std::move(defaultStart)),
      m_end(std::move(defaultEnd)), m_onReport(std::move(onReport)) {
    setObjectName(QStringLiteral("reportRangeSheet"));
    const AppTheme &theme = appTheme();
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(10);
    auto *header = new RoundedPanel(body);
    header->setBackground(theme.appBarBackground);
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 14, 16, 14);
    auto *title = plainLabel(QStringLiteral("گزارش (") + partyName + QStringLiteral(")"), header);
    title->setFont(theme.fontOf(16, 700));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(styleSheetColor(theme.appBarForeground)));
    headerLayout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(header);

    auto *content = new QVBoxLayout();
    content->setContentsMargins(16, 0, 16, 0);
    content->setSpacing(8);
    auto *intro = new QHBoxLayout();
    auto *icon = new QLabel(body);
    icon->setPixmap(materialPixmap(0xe873, 24, theme.primary));
    intro->addWidget(icon);
    intro->addWidget(plainLabel(QStringLiteral("بازه زمانی گزارش را انتخاب کنید"), body), 1);
    content->addLayout(intro);

    // Builds one date row and stores its label through the reference `value`, which is how
    // m_startLabel and m_endLabel get set. `onPick` is the member function that receives the
    // picked day.
    auto addRow = [&](const QString &caption, QLabel *&value, auto onPick) {
        auto *row = new QHBoxLayout();
        row->addWidget(plainLabel(caption, body));
        value = plainLabel(QString(), body);
        row->addWidget(value, 1);
        auto *button = new TextButton(QStringLiteral("تغییر تاریخ"), body);
        row->addWidget(button);
        content->addLayout(row);
        content->addWidget(divider(body));
        // The picker answers later, when the sheet may already be deleted; the QPointer is then
        // null and the answer is dropped. An empty pick changes nothing either.
        QPointer<ReportRangeSheet> self(this);
        connect(button, &QPushButton::clicked, this, [self, onPick] {
            pickJalaliDate(self, [self, onPick](std::optional<JalaliDate> picked) {
                if (self && picked)
                    (self->*onPick)(picked->toDate());
            });
        });
    };
    addRow(QStringLiteral("از تاریخ:"), m_startLabel, &ReportRangeSheet::applyPickedStart);
    m_startLabel->setObjectName(QStringLiteral("startLabel"));
    addRow(QStringLiteral("تا تاریخ:"), m_endLabel, &ReportRangeSheet::applyPickedEnd);
    m_endLabel->setObjectName(QStringLiteral("endLabel"));

    auto *chipBox = new QWidget(body);
    auto *flow = new FlowLayout(chipBox, 8, 8);
    const QStringList presets = {QStringLiteral("همه"), QStringLiteral("هفته گذشته"), QStringLiteral("ماه گذشته"),
                                 QStringLiteral("بازه مشخص")};
    // A chip's position is its preset index, passed on to choosePreset() and compared in
    // showRange(). Reordering the names therefore changes what each chip does, and index 3 must
    // stay the custom range that picked dates select.
    for (int i = 0; i < presets.size(); ++i) {
        auto *chip = new Chip(presets[i], chipBox);
        chip->setCheckable(true);
        chip->setCheckmarkShown(true);
        flow->addWidget(chip);
        m_chips << chip;
        connect(chip, &Chip::clicked, this, [this, i] { choosePreset(i); });
    }
    content->addWidget(chipBox);

    m_report = new RaisedButton(QStringLiteral("ساخت گزارش"), body);
    m_report->setObjectName(QStringLiteral("reportButton"));
    m_report->setMinimumHeight(44);
    content->addWidget(m_report);
    layout->addLayout(content);
    setBody(body);
    // Has to come after the rows and chips are built, as it writes to both labels without a null
    // test.
    showRange();

    // Passes the range as it stands at the click, not as it was when the sheet opened. An empty
    // callback makes the button do nothing.
    connect(m_report, &QPushButton::clicked, this, [this] {
        if (m_onReport)
            m_onReport(m_start, m_end);
    });
}

void ReportRangeSheet::choosePreset(int index, const QDateTime &now) {
    if (index < 0 || index > 3)
        return;
    // Tapping the selected chip keeps it selected; its range is set again.
    m_preset = index;
    // The preset gets the moment, the default range and the current one, and its answer replaces
    // both ends at once, without the reversed test that picked days go through.
    const auto range = reportPresetRange(index, now, {m_defaultStart, m_defaultEnd}, {m_start, m_end});
    m_start = range.first;
    m_end = range.second;
    showRange();
}

// Takes a new start only if it fits the stored end. In a range from day 10 to day 20, moving to 25
// to 30 means picking the end first, since a start of 25 would be refused.
void ReportRangeSheet::applyPickedStart(const QDate &date) {
    if (!date.isValid())
        return;
    const QDateTime start(date, QTime(0, 0));
    if (refuseReversed(start, m_end))
        return;
    m_start = start;
    // A day picked by hand belongs to no ready preset, so the custom chip becomes the selected
    // one.
    m_preset = 3;
    showRange();
}

void ReportRangeSheet::applyPickedEnd(const QDate &date) {
    if (!date.isValid())
        return;
    // The end is kept as 00:00 of its day, not the day's last moment; code that wants the whole
    // last day has to go by the date.
    const QDateTime end(date, QTime(0, 0));
    if (refuseReversed(m_start, end))
        return;
    m_end = end;
    m_preset = 3;
    showRange();
}

// Returns true when the pair was refused and the message shown; the callers must then leave before
// storing anything.
bool ReportRangeSheet::refuseReversed(const QDateTime &start, const QDateTime &end) {
    if (!reportRangeIsReversed(start, end))
        return false;
    // A start after the end holds nothing: said at the pick, which is not taken.
    showMySnackbar({emptyReportRangeText(), this, MySnackbarType::error});
    return true;
}

// Goes over all chips, so choosing one also unchecks the one before it.
void ReportRangeSheet::showRange() {
    m_startLabel->setText(reportRangeDateText(m_start));
    m_endLabel->setText(reportRangeDateText(m_end));
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(i == m_preset);
}

// Gives null when the sheet could not be opened, so the result needs a test before use.
ReportRangeSheet *openReportRangeSheet(QWidget *context, const QString &partyName, QDateTime defaultStart,
                                       QDateTime defaultEnd, ReportRangeSheet::OnReport onReport) {
    auto *sheet = new ReportRangeSheet(context, partyName, std::move(defaultStart), std::move(defaultEnd),
                                       std::move(onReport));
    if (!sheet->open())
        return nullptr;
    return sheet;
}
