#pragma once

#include "banks/BankController.h"
#include "ui/Page.h"

#include <QDateTime>
#include <memory>
#include <optional>

class AppBar;
class CircularProgress;
class ImageAttachmentField;
class OutlinedTextField;
class QComboBox;
class QLabel;
class QPushButton;
struct Bank;

// The form of one deposit or withdrawal of an account: amount (Rial),
// description, payment kind, date and time (the moment it opened, at
// first) and an attached image. It works on the controller of the bank
// page that opened it and closes with the new BankTransaction, or without
// one when the user goes back.
class BankTransactionCreatePage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the record the server answered with (none when it closes without).
    using Result = std::shared_ptr<BankTransaction>;

    BankTransactionCreatePage(std::shared_ptr<Bank> bank, BankTransactionType direction,
                              std::shared_ptr<BankController> controller, QWidget *parent = nullptr);
    ~BankTransactionCreatePage() override;

    AppBar *appBar() const { return m_appBar; }
    OutlinedTextField *amountField() const { return m_amount; }
    OutlinedTextField *descriptionField() const { return m_description; }
    QComboBox *paymentKindBox() const { return m_kind; }
    QLabel *kindLabel() const { return m_kindLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QPushButton *dateButton() const { return m_dateButton; }
    QPushButton *timeButton() const { return m_timeButton; }
    ImageAttachmentField *imageField() const { return m_image; }
    QPushButton *submitButton() const { return m_submit; }

    QDateTime chosenDateTime() const { return m_dateTime; }
    std::optional<QString> pickedImage() const { return m_imageFile; }
    QString paymentKind() const { return m_paymentKind; }

    // What the two buttons do.
    void changeDate();
    void changeTime();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void submit();
    void showDateTime();
    void onState(const BankController::StatePtr &state);

    std::shared_ptr<Bank> m_bank;
    BankTransactionType m_direction;
    std::shared_ptr<BankController> m_controller;
    QDateTime m_dateTime;
    std::optional<QString> m_imageFile;
    QString m_paymentKind;

    AppBar *m_appBar;
    OutlinedTextField *m_amount;
    OutlinedTextField *m_description;
    QLabel *m_kindLabel;
    QComboBox *m_kind;
    QLabel *m_dateLabel;
    QLabel *m_timeLabel;
    QPushButton *m_dateButton;
    QPushButton *m_timeButton;
    ImageAttachmentField *m_image;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
    bool m_busy = false;
};
