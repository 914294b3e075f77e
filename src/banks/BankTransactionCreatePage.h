#pragma once

#include "banks/BankController.h"
#include "ui/Page.h"
#include "ui/SubmitGuard.h"

#include <QDateTime>
#include <memory>
#include <optional>

class AppBar;
class CircularProgress;
class DateTimeField;
class MoneyField;
class ImageAttachmentField;
class OutlinedTextField;
class QComboBox;
class QLabel;
class QPushButton;

// The form of one deposit or withdrawal of an account: amount (Rial),
// description, payment kind, date and time (the moment it opened, at
// first) and an attached image. It works on the controller of the bank
// page that opened it (which hands the answer to the ledger, also after the
// form closed) and closes with the new BankTransaction, or without one when
// the user goes back. Busy from the press until the answer to its
// own request (the page's record loads on the same controller do not free it).
class BankTransactionCreatePage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the record the server answered with (none when it closes without).
    using Result = std::shared_ptr<BankTransaction>;

    BankTransactionCreatePage(QString bankId, const QString &bankName, BankTransactionType direction,
                              std::shared_ptr<BankController> controller, QWidget *parent = nullptr);
    ~BankTransactionCreatePage() override;

    AppBar *appBar() const { return m_appBar; }
    MoneyField *amountField() const { return m_amount; }
    OutlinedTextField *descriptionField() const { return m_description; }
    QComboBox *paymentKindBox() const { return m_kind; }
    QLabel *kindLabel() const { return m_kindLabel; }
    DateTimeField *dateTimeField() const { return m_when; }
    QLabel *dateLabel() const;
    QLabel *timeLabel() const;
    QPushButton *dateButton() const;
    QPushButton *timeButton() const;
    ImageAttachmentField *imageField() const { return m_image; }
    QPushButton *submitButton() const { return m_submit; }

    QDateTime chosenDateTime() const;
    const SubmitGuard &guard() const { return m_guard; }
    std::optional<QString> pickedImage() const { return m_imageFile; }
    QString paymentKind() const { return m_paymentKind; }

    // What the two buttons do.
    void changeDate();
    void changeTime();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void submit();
    void onState(const BankController::StatePtr &state);

    QString m_bankId;
    BankTransactionType m_direction;
    std::shared_ptr<BankController> m_controller;
    SubmitGuard m_guard;
    std::optional<QString> m_imageFile;
    QString m_paymentKind;

    AppBar *m_appBar;
    MoneyField *m_amount;
    OutlinedTextField *m_description;
    QLabel *m_kindLabel;
    QComboBox *m_kind;
    DateTimeField *m_when;
    ImageAttachmentField *m_image;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
};
