#pragma once

#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionController.h"
#include "ui/BottomSheet.h"
#include "ui/SubmitGuard.h"

#include <functional>
#include <memory>

class ImageAttachmentField;
class Page;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// What the detail sheet is opened with.
struct TransactionDetailArgs {
    std::shared_ptr<AccountParty> party;
    std::shared_ptr<BookTransaction> transaction;
    std::shared_ptr<User> user;
    // The opener's: the sheet's share and delete go there, and the opener
    // closes the sheet when they are done.
    std::shared_ptr<TransactionController> controller;
    std::shared_ptr<LedgerController> ledger;
};

// One money transaction or invoice of a party: amount, party, invoice lines,
// date, bank, description and image, with edit, share and delete. It keeps
// the ids of its transaction and party: share, edit and delete act on the
// ledger's current objects, and the sheet closes when they are gone.
class TransactionDetailSheet : public BottomSheet {
    Q_OBJECT
public:
    TransactionDetailSheet(QWidget *context, TransactionDetailArgs args);

    QLabel *titleLabel() const { return m_title; }
    QLabel *amountLabel() const { return m_amount; }
    QLabel *partyLine() const { return m_partyLine; }
    QLabel *dateLine() const { return m_dateLine; }
    QLabel *bankLine() const { return m_bankLine; }  // null without a bank
    QLabel *descriptionLine() const { return m_description; }
    QListWidget *lineList() const { return m_lines; }  // null for money
    ImageAttachmentField *imageField() const { return m_image; }  // null without an image
    QToolButton *deleteButton() const { return m_delete; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *shareButton() const { return m_share; }

    void askDelete();
    void share();
    void edit();

    bool isDeleting() const { return m_guard.isBusy(); }

private:
    // The current objects (the opened ones when there is no ledger); null when gone.
    std::shared_ptr<BookTransaction> transaction() const;
    std::shared_ptr<AccountParty> party() const;
    // A request for the sheet's party in the current book and record (a
    // fresh id; without a ledger, one that names no book).
    LedgerRequest request() const;
    std::shared_ptr<User> user() const;
    bool closeWhenGone();

    TransactionDetailArgs m_args;
    QString m_transactionId;
    QString m_partyId;
    // Busy from the confirmed delete until the answer to it.
    SubmitGuard m_guard;
    QLabel *m_title;
    QLabel *m_amount;
    QLabel *m_partyLine;
    QLabel *m_dateLine;
    QLabel *m_bankLine = nullptr;
    QLabel *m_description;
    QListWidget *m_lines = nullptr;
    ImageAttachmentField *m_image = nullptr;
    QToolButton *m_delete;
    QPushButton *m_edit;
    QPushButton *m_share;
};

// Opens the sheet over `context`; null when it could not open.
TransactionDetailSheet *openTransactionDetailSheet(QWidget *context, TransactionDetailArgs args);
