#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionController.h"
#include "ui/Page.h"
#include "ui/SubmitGuard.h"

#include <QDateTime>
#include <memory>
#include <optional>

class CircularProgress;
class ImageAttachmentField;
class DateTimeField;
class LimitedTextEdit;
class MoneyField;
class QComboBox;
class QLabel;
class QPushButton;
class TextButton;

// Changes a stored money transaction: amount, bank account, description,
// date, time and image. Runs under the opener's TransactionController and
// closes with the edited BookTransaction (std::shared_ptr<BookTransaction>
// in the result) once the server accepted the change. With a ledger it keeps
// ids: it sends for the current transaction, party and book, and closes when
// one of them is gone (deleted, a refresh, a book switch, a logout).
// The amount field opens on the exact stored amount (a Toman figure with its
// Rial remainder shows it after "."); a save that leaves it as it opened
// sends the stored Rial amount back unchanged.
class TransactionEditPage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the record the server answered with (none when it closes without).
    using Result = std::shared_ptr<BookTransaction>;

    TransactionEditPage(std::shared_ptr<BookTransaction> transaction, std::shared_ptr<Book> book,
                        std::shared_ptr<AccountParty> party, std::shared_ptr<TransactionController> controller,
                        std::shared_ptr<LedgerController> ledger = nullptr, QWidget *parent = nullptr);
    ~TransactionEditPage() override;

    MoneyField *amountField() const { return m_amount; }
    QLabel *balanceLine() const { return m_balance; }
    QWidget *bankChoice() const { return m_bankChoice; }
    QComboBox *bankCombo() const { return m_bankCombo; }
    LimitedTextEdit *descriptionField() const { return m_description; }
    QLabel *dateLabel() const;
    QLabel *timeLabel() const;
    TextButton *dateButton() const;
    TextButton *timeButton() const;
    ImageAttachmentField *imageField() const { return m_image; }
    QPushButton *saveButton() const { return m_save; }

    // The held date and time (none for a stored transaction without a date).
    std::optional<QDateTime> dateTime() const;
    const std::optional<QString> &bankId() const { return m_bankId; }
    void applyPickedDate(const QDate &date);
    void applyPickedTime(const QTime &time);
    // What "ویرایش مبلغ" sends (nothing while a save is under way).
    void save();

private:
    void onState(const TransactionController::StatePtr &state);
    void showBusy(bool busy);
    // The current objects (the opened ones when there is no ledger); null when gone.
    std::shared_ptr<BookTransaction> transaction() const;
    std::shared_ptr<AccountParty> party() const;
    std::shared_ptr<Book> book() const;
    // Closes the page when its transaction, party or book is gone.
    bool closeWhenGone();

    std::shared_ptr<BookTransaction> m_transaction;
    std::shared_ptr<Book> m_book;
    std::shared_ptr<AccountParty> m_party;
    std::shared_ptr<TransactionController> m_controller;
    std::shared_ptr<LedgerController> m_ledger;
    QString m_transactionId;
    QString m_partyId;
    QString m_bookId;
    bool m_closing = false;
    std::optional<QString> m_imageFile;
    std::optional<QString> m_bankId;
    // What the amount field showed when the page opened.
    QString m_openingAmount;
    // Busy from the press until the answer to this page's own edit.
    SubmitGuard m_guard;

    MoneyField *m_amount;
    QLabel *m_balance;
    QWidget *m_bankChoice;
    QLabel *m_bankLabel;
    QComboBox *m_bankCombo;
    LimitedTextEdit *m_description;
    DateTimeField *m_when;
    ImageAttachmentField *m_image;
    QPushButton *m_save;
    CircularProgress *m_spinner;
};
