#pragma once

#include "ui/Page.h"
#include "ui/MoneyField.h"
#include "ui/SubmitGuard.h"
#include "warehouse/WarehouseController.h"

#include <memory>
#include <optional>

class CircularProgress;
class ImageAttachmentField;
class OutlinedTextField;
class QCheckBox;
class QPushButton;

// The new-commodity form: picture, name, unit, description, sell price and,
// behind the box "از این کالا در انبار دارم", the opening stock with its
// buy price. It runs under the WarehouseController of the page that opens
// it and closes with the created Commodity (std::shared_ptr<Commodity> in
// the navigator's result), or without a result when the user leaves. The
// controller hands the answer to the ledger, also when the page is gone by
// then. One press sends one request: the form is busy from the press until
// the answer to that request's id.
class CommodityCreatePage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the record the server answered with (none when it closes without).
    using Result = std::shared_ptr<Commodity>;

    explicit CommodityCreatePage(std::shared_ptr<WarehouseController> controller, QWidget *parent = nullptr);
    ~CommodityCreatePage() override;

    // Sends the form (as "ثبت کالا" does).
    void submit();
    // Ticks or clears the opening-stock box (as a tap on its row does).
    void setInitialStock(bool ticked);

    ImageAttachmentField *imageField() const { return m_image; }
    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *unitField() const { return m_unit; }
    OutlinedTextField *descriptionField() const { return m_description; }
    MoneyField *sellPriceField() const { return m_sellPrice; }
    OutlinedTextField *quantityField() const { return m_quantity; }
    MoneyField *buyPriceField() const { return m_buyPrice; }
    QCheckBox *initialStockBox() const { return m_initialStock; }
    QPushButton *submitButton() const { return m_submit; }
    bool isBusy() const { return m_guard.isBusy(); }

private:
    void onState(const WarehouseController::StatePtr &state);
    void clearInitialStock();

    std::shared_ptr<WarehouseController> m_controller;
    std::optional<QString> m_picked;
    SubmitGuard m_guard;
    ImageAttachmentField *m_image;
    OutlinedTextField *m_name;
    OutlinedTextField *m_unit;
    OutlinedTextField *m_description;
    MoneyField *m_sellPrice;
    QCheckBox *m_initialStock;
    QWidget *m_stockFields;
    OutlinedTextField *m_quantity;
    MoneyField *m_buyPrice;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
};
