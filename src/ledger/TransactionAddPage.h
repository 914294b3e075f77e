#pragma once

#include "home/data/LedgerRequest.h"
#include "core/records/AccountParty.h"
#include "core/records/Bank.h"
#include "core/records/Book.h"
#include "core/records/Enums.h"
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
class ToggleSwitch;

// What the page is opened with.
struct TransactionAddArgs {
    std::shared_ptr<AccountParty> party;
    BookTransActionType direction = BookTransActionType::income;
    std::shared_ptr<Book> book;
    BankList banks;
    std::optional<qint64> prefilledAmount;  // Rial
    std::optional<QString> prefilledDescription;
    // What the opener sends for: the record, book and party (each press
    // sends it under a fresh id). Without a book: `book`.
    LedgerRequest request;
};

// Records one payment to a party or one receipt from it: the amount in the
// book's currency, optionally the bank account and payment kind, a
// description, the date and time, an image and a notification SMS. It runs
// under the TransactionController of the page that opened it and closes with
// the new BookTransaction (std::shared_ptr<BookTransaction> in the result)
// once the server has accepted it.
class TransactionAddPage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the record the server answered with (none when it closes without).
    using Result = std::shared_ptr<BookTransaction>;

    TransactionAddPage(TransactionAddArgs args, std::shared_ptr<TransactionController> controller,
                       QWidget *parent = nullptr);
    ~TransactionAddPage() override;

    MoneyField *amountField() const { return m_amount; }
    QLabel *balanceLine() const { return m_balance; }
    ToggleSwitch *bankSwitch() const { return m_bankSwitch; }
    QWidget *bankChoice() const { return m_bankChoice; }
    QComboBox *bankCombo() const { return m_bankCombo; }
    QComboBox *paymentKindCombo() const { return m_kindCombo; }
    LimitedTextEdit *descriptionField() const { return m_description; }
    QLabel *dateLabel() const;
    QLabel *timeLabel() const;
    TextButton *dateButton() const;
    TextButton *timeButton() const;
    ImageAttachmentField *imageField() const { return m_image; }
    ToggleSwitch *smsSwitch() const { return m_smsSwitch; }
    QPushButton *saveButton() const { return m_save; }
    CircularProgress *spinner() const { return m_spinner; }

    QDateTime dateTime() const;
    void setDateTime(const QDateTime &dateTime);
    // What the two pickers answer.
    void applyPickedDate(const QDate &date);
    void applyPickedTime(const QTime &time);
    // What "ثبت مبلغ" sends (nothing while a save is under way).
    void save();

private:
    void onState(const TransactionController::StatePtr &state);
    void showBusy(bool busy);
    void hideBankChoice();

    TransactionAddArgs m_args;
    std::shared_ptr<TransactionController> m_controller;
    std::optional<QString> m_imageFile;
    std::optional<QString> m_bankId;
    std::optional<QString> m_paymentKind;
    bool m_notify = false;
    // Busy from the press until the answer to this page's own add.
    SubmitGuard m_guard;

    MoneyField *m_amount;
    QLabel *m_balance;
    ToggleSwitch *m_bankSwitch;
    QWidget *m_bankChoice;
    QComboBox *m_bankCombo;
    QComboBox *m_kindCombo;
    LimitedTextEdit *m_description;
    DateTimeField *m_when;
    ImageAttachmentField *m_image;
    ToggleSwitch *m_smsSwitch;
    QPushButton *m_save;
    CircularProgress *m_spinner;
};

// The balance line of the page: the party's net amount in the book's
// currency and the currency word.
QString transactionBalanceText(const AccountParty &party, const Book &book);
