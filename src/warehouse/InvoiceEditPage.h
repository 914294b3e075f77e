#pragma once

#include "home/EntryPoints.h"
#include "warehouse/InvoicePage.h"

// The page that changes a saved invoice: its lines (rebuilt from the stock
// movements the server stored with it), description, date, time and image.
// A line whose commodity has left the warehouse shows as "کالا از انبار حذف
// شده" and is sent back unchanged unless the user removes it. It saves
// through the opener's TransactionController and closes with the edited
// BookTransaction.
class InvoiceEditPage : public InvoicePage {
    Q_OBJECT
public:
    explicit InvoiceEditPage(InvoiceEditRequest request, std::shared_ptr<InvoiceController> invoice = nullptr,
                             QWidget *parent = nullptr);
    ~InvoiceEditPage() override;

    void openPicker() override;

protected:
    void sendSave(const LedgerRequest &request) override;
    void onOwnTransactionState(const TransactionController::StatePtr &state) override;
    bool returnsToPicker(const InvoiceItem &item) const override;
    std::optional<qint64> countedCostRial() const override;
    InvoiceBalanceLine balanceLine() const override;

    // The current record's object of the invoice (the request's while the
    // ledger holds no record).
    std::shared_ptr<BookTransaction> transaction() const;

private:
    InvoiceEditRequest m_request;
    QString m_transactionId;
};
