#pragma once

#include "ui/BottomSheet.h"
#include "ui/LimitedTextEdit.h"
#include "ui/MoneyField.h"
#include "ui/SubmitGuard.h"
#include "warehouse/WarehouseController.h"

#include <memory>

class CircularProgress;
class LedgerController;
class OutlinedTextField;
class QPushButton;

// The stock entry or exit form of a commodity: quantity (in the commodity's
// unit), price and description, sent to the page's WarehouseController with
// "ثبت". It keeps the commodity's id and sends the ledger's current object
// of it. It stays open with its texts on a refused input or a failed
// request and closes once the movement is saved; the controller hands the
// answer to the ledger, also when the sheet is gone by then. One press sends
// one request: the form is busy from the press until the answer to that
// request's id.
class WarehouseIOSheet : public BottomSheet {
    Q_OBJECT
public:
    WarehouseIOSheet(QWidget *context, std::shared_ptr<WarehouseController> controller,
                     std::shared_ptr<LedgerController> ledger, QString commodityId, WarehouseIOType type);

    void focusQuantity();
    void submit();

    OutlinedTextField *quantityField() const { return m_quantity; }
    MoneyField *priceField() const { return m_price; }
    LimitedTextEdit *descriptionField() const { return m_description; }
    QPushButton *submitButton() const { return m_submit; }
    bool isBusy() const { return m_guard.isBusy(); }

private:
    void onState(const WarehouseController::StatePtr &state);
    std::shared_ptr<Commodity> commodity() const;

    std::shared_ptr<WarehouseController> m_controller;
    std::shared_ptr<LedgerController> m_ledger;
    QString m_commodityId;
    WarehouseIOType m_type;
    SubmitGuard m_guard;
    OutlinedTextField *m_quantity;
    MoneyField *m_price;
    LimitedTextEdit *m_description;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
};
