#pragma once

#include "ui/BottomSheet.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <utility>

class Chip;
class QLabel;
class QPushButton;

// Chooses the date range of a party's statement: everything, the past week,
// the past month or two picked days. "ساخت گزارش" hands the range to the
// page, which closes the sheet when the statement is ready. A picked day
// that would put the start after the end is refused at once, with the
// message the page gives for an empty range.
class ReportRangeSheet : public BottomSheet {
    Q_OBJECT
public:
    using OnReport = std::function<void(QDateTime start, QDateTime end)>;

    ReportRangeSheet(QWidget *context, const QString &partyName, QDateTime defaultStart, QDateTime defaultEnd,
                     OnReport onReport);

    QLabel *startLabel() const { return m_startLabel; }
    QLabel *endLabel() const { return m_endLabel; }
    Chip *presetChip(int index) const { return m_chips.value(index); }
    QPushButton *reportButton() const { return m_report; }
    int selectedPreset() const { return m_preset; }
    const QDateTime &rangeStart() const { return m_start; }
    const QDateTime &rangeEnd() const { return m_end; }

    // A tap on preset chip `index`, at `now`.
    void choosePreset(int index, const QDateTime &now = QDateTime::currentDateTime());
    void applyPickedStart(const QDate &date);
    void applyPickedEnd(const QDate &date);

private:
    void showRange();
    // Shows why and returns true when the range would start after it ends.
    bool refuseReversed(const QDateTime &start, const QDateTime &end);

    QDateTime m_defaultStart;
    QDateTime m_defaultEnd;
    QDateTime m_start;
    QDateTime m_end;
    int m_preset = 0;
    OnReport m_onReport;
    QLabel *m_startLabel;
    QLabel *m_endLabel;
    QList<Chip *> m_chips;
    QPushButton *m_report;
};

ReportRangeSheet *openReportRangeSheet(QWidget *context, const QString &partyName, QDateTime defaultStart,
                                       QDateTime defaultEnd, ReportRangeSheet::OnReport onReport);
