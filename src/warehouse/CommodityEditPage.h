#pragma once

#include "ui/Page.h"
#include "ui/LimitedTextEdit.h"
#include "ui/MoneyField.h"
#include "ui/SubmitGuard.h"
#include "warehouse/WarehouseController.h"

#include <memory>
#include <optional>

class CircularProgress;
class ImageAttachmentField;
class LedgerController;
class OutlinedTextField;
class QPushButton;

// Changes the name, unit, description, sell price and picture of a stored
// commodity through the registry's WarehouseController. It closes with the
// edited Commodity (std::shared_ptr<Commodity> in the navigator's result),
// and without a result when nothing changed or the user leaves.
//
// It keeps the commodity's id and reads the ledger's current object of it
// when it sends; it closes when the commodity leaves the current record.
// The controller hands the answer to the ledger, also when the page is gone
// by then. One press sends one request: busy from the press until the
// answer to its id.
//
// The stored picture can be replaced but not removed: the server has no
// way to drop it, so a removal could not be saved.
class CommodityEditPage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the record the server answered with (none when it closes without).
    using Result = std::shared_ptr<Commodity>;

    CommodityEditPage(QString commodityId, std::shared_ptr<WarehouseController> controller,
                      std::shared_ptr<LedgerController> ledger, QWidget *parent = nullptr);
    ~CommodityEditPage() override;

    // Sends the form (as "ذخیره  تغییرات" does).
    void submit();

    ImageAttachmentField *imageField() const { return m_image; }
    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *unitField() const { return m_unit; }
    LimitedTextEdit *descriptionField() const { return m_description; }
    MoneyField *sellPriceField() const { return m_sellPrice; }
    QPushButton *submitButton() const { return m_submit; }
    bool isBusy() const { return m_guard.isBusy(); }
    const std::optional<QString> &newImage() const { return m_newImage; }

private:
    void onState(const WarehouseController::StatePtr &state);

    std::shared_ptr<Commodity> commodity() const;

    QString m_commodityId;
    std::optional<QString> m_storedImage;  // the stored image when the page opened
    std::shared_ptr<WarehouseController> m_controller;
    std::shared_ptr<LedgerController> m_ledger;
    SubmitGuard m_guard;
    std::optional<QString> m_newImage;
    std::optional<QString> m_keptImageName;
    ImageAttachmentField *m_image;
    OutlinedTextField *m_name;
    OutlinedTextField *m_unit;
    LimitedTextEdit *m_description;
    MoneyField *m_sellPrice;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
};
