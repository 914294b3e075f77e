#pragma once

#include "ledger/AccountPartyController.h"
#include "ui/BottomSheet.h"

#include <QDateTime>
#include <memory>

class CircularProgress;
class OutlinedTextField;
class QLabel;
class QPushButton;

// A new dated note of a party, under the party page's controller. The page
// closes the sheet when the note was added.
class NoteAddSheet : public BottomSheet {
    Q_OBJECT
public:
    // `now`: the note's date-time to start with (the current one).
    NoteAddSheet(QWidget *context, QString partyId, std::shared_ptr<AccountPartyController> controller,
                 QDateTime now);

    OutlinedTextField *textField() const { return m_text; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QPushButton *saveButton() const { return m_save; }
    const QDateTime &noteDate() const { return m_date; }

    void applyPickedDate(const QDate &date);
    void applyPickedTime(const QTime &time);
    void save();

private:
    void onState(const AccountPartyController::StatePtr &state);
    void showDate();

    QString m_partyId;
    std::shared_ptr<AccountPartyController> m_controller;
    QDateTime m_date;
    OutlinedTextField *m_text;
    QLabel *m_dateLabel;
    QLabel *m_timeLabel;
    QPushButton *m_save;
    CircularProgress *m_spinner;
};

NoteAddSheet *openNoteAddSheet(QWidget *context, QString partyId, std::shared_ptr<AccountPartyController> controller);
