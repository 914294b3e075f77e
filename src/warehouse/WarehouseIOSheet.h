#pragma once

#include "ui/BottomSheet.h"
#include "warehouse/WarehouseController.h"

#include <memory>

class CircularProgress;
class OutlinedTextField;
class QPushButton;

// The stock entry or exit form of a commodity: quantity (in the commodity's
// unit), price and description, sent to the page's WarehouseController with
// "ثبت". It stays open with its texts on a refused input or a failed
// request and closes once the movement is saved; the ledger hears of it
// through the warehouse tab.
class WarehouseIOSheet : public BottomSheet {
    Q_OBJECT
public:
    WarehouseIOSheet(QWidget *context, std::shared_ptr<WarehouseController> controller,
                     std::shared_ptr<Commodity> commodity, WarehouseIOType type);

    void focusQuantity();
    void submit();

    OutlinedTextField *quantityField() const { return m_quantity; }
    OutlinedTextField *priceField() const { return m_price; }
    OutlinedTextField *descriptionField() const { return m_description; }
    QPushButton *submitButton() const { return m_submit; }

private:
    void onState(const WarehouseController::StatePtr &state);

    std::shared_ptr<WarehouseController> m_controller;
    std::shared_ptr<Commodity> m_commodity;
    WarehouseIOType m_type;
    OutlinedTextField *m_quantity;
    OutlinedTextField *m_price;
    OutlinedTextField *m_description;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
    bool m_sent = false;
};
