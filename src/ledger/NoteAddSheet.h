#pragma once

#include "ledger/AccountPartyController.h"
#include "ui/BottomSheet.h"
#include "ui/SubmitGuard.h"

#include <QDateTime>
#include <memory>

class CircularProgress;
class DateTimeField;
class LimitedTextEdit;
class QLabel;
class QPushButton;

// A new dated note of a party, under the party page's controller. The page
// closes the sheet when the note was added. The sheet sends one note at a
// time: it is busy from the press until the answer to that note.
class NoteAddSheet : public BottomSheet {
    Q_OBJECT
public:
    // `now`: the note's date-time to start with (the current one).
    NoteAddSheet(QWidget *context, QString partyId, std::shared_ptr<AccountPartyController> controller,
                 QDateTime now);

    // Two lines, at most 88 characters.
    LimitedTextEdit *textField() const { return m_text; }
    QLabel *dateLabel() const;
    QLabel *timeLabel() const;
    QPushButton *saveButton() const { return m_save; }
    QDateTime noteDate() const;
    bool isBusy() const { return m_guard.isBusy(); }

    void applyPickedDate(const QDate &date);
    void applyPickedTime(const QTime &time);
    void save();

private:
    void onState(const AccountPartyController::StatePtr &state);

    QString m_partyId;
    std::shared_ptr<AccountPartyController> m_controller;
    SubmitGuard m_guard;
    LimitedTextEdit *m_text;
    DateTimeField *m_when;
    QPushButton *m_save;
    CircularProgress *m_spinner;
};

NoteAddSheet *openNoteAddSheet(QWidget *context, QString partyId, std::shared_ptr<AccountPartyController> controller);
