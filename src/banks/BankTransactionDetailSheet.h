#pragma once

#include "core/records/BankTransaction.h"
#include "ui/BottomSheet.h"

#include <functional>
#include <memory>

class QLabel;
class QToolButton;

// The details of one deposit or withdrawal: a header band (teal for a
// deposit, red for a withdrawal) with close and delete, the amount, the
// party line, the date and time, the payment kind, the description and the
// attached image. Delete asks first (warning that the party's amount goes
// too when the record has a party) and then runs `onDelete`.
class BankTransactionDetailSheet : public BottomSheet {
    Q_OBJECT
public:
    BankTransactionDetailSheet(QWidget *context, const QString &bankName, std::shared_ptr<BankTransaction> record,
                               std::function<void()> onDelete);
    ~BankTransactionDetailSheet() override;

    const std::shared_ptr<BankTransaction> &record() const { return m_record; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *partyLabel() const { return m_party; }
    QLabel *kindLabel() const { return m_kind; }
    QLabel *imageLabel() const { return m_image; }
    QToolButton *deleteButton() const { return m_delete; }

    // The subject of the delete question: the party warning, or empty.
    static QString deleteSubject(const BankTransaction &record);

    // Asks about deleting the record.
    void askToDelete();

private:
    void showImage(const QImage &image);

    std::shared_ptr<BankTransaction> m_record;
    std::function<void()> m_onDelete;
    QLabel *m_title;
    QLabel *m_party;
    QLabel *m_kind;
    QLabel *m_image = nullptr;
    QToolButton *m_delete;
};
