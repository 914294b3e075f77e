#pragma once

#include "core/records/AccountPartyNote.h"
#include "ledger/AccountPartyController.h"
#include "ui/BottomSheet.h"

#include <memory>

class QLabel;
class QToolButton;

// One note of a party: its date, time and text, with a delete that asks
// first. The party page closes the sheet once the note was deleted.
class NoteDetailSheet : public BottomSheet {
    Q_OBJECT
public:
    NoteDetailSheet(QWidget *context, std::shared_ptr<AccountPartyNote> note,
                    std::shared_ptr<AccountPartyController> controller);

    QLabel *dateLine() const { return m_dateLine; }
    QLabel *textLine() const { return m_textLine; }
    QToolButton *deleteButton() const { return m_delete; }
    void askDelete();

private:
    std::shared_ptr<AccountPartyNote> m_note;
    std::shared_ptr<AccountPartyController> m_controller;
    QLabel *m_dateLine;
    QLabel *m_textLine;
    QToolButton *m_delete;
};

NoteDetailSheet *openNoteDetailSheet(QWidget *context, std::shared_ptr<AccountPartyNote> note,
                                     std::shared_ptr<AccountPartyController> controller);
