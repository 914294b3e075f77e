#pragma once

#include "home/data/LedgerController.h"
#include "home/EntryPoints.h"
#include "warehouse/InvoicePage.h"
#include "warehouse/WarehouseController.h"

class QCheckBox;

// The page on which the user writes a new sale or purchase invoice for one
// party: commodities picked from the warehouse (or created from the picker),
// a quantity and unit price for each, the description, date, time, an image
// and a notification SMS. It saves through the opener's
// TransactionController (which hands the answer to the ledger) and closes
// with the saved BookTransaction.
//
// The picker works on copies of the warehouse's commodities, so the page
// never changes the shared records; a commodity created here goes to the
// ledger through the page's WarehouseController, and a copy of it to the top
// of the picker.
class InvoiceCreatePage : public InvoicePage {
    Q_OBJECT
public:
    // `invoice` and `warehouse` are this page's own (new ones when null).
    explicit InvoiceCreatePage(InvoiceCreateRequest request, std::shared_ptr<InvoiceController> invoice = nullptr,
                               std::shared_ptr<WarehouseController> warehouse = nullptr, QWidget *parent = nullptr);
    ~InvoiceCreatePage() override;

    QCheckBox *smsBox() const { return m_smsBox; }
    bool sendsSms() const { return m_sendSms; }
    const std::shared_ptr<WarehouseController> &warehouseController() const { return m_warehouse; }

    void openPicker() override;
    // What the picker's "کالای جدید" does.
    void openNewCommodity();

protected:
    void sendSave(const LedgerRequest &request) override;
    void onOwnTransactionState(const TransactionController::StatePtr &state) override;
    InvoiceBalanceLine balanceLine() const override;

private:
    InvoiceCreateRequest m_request;
    std::shared_ptr<WarehouseController> m_warehouse;
    bool m_sendSms = false;
    QCheckBox *m_smsBox = nullptr;
};
