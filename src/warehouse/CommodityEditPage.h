#pragma once

#include "ui/Page.h"
#include "warehouse/WarehouseController.h"

#include <memory>
#include <optional>

class CircularProgress;
class ImageAttachmentField;
class OutlinedTextField;
class QPushButton;

// Changes the name, unit, description, sell price and picture of a stored
// commodity through the registry's WarehouseController. It closes with the
// edited Commodity (std::shared_ptr<Commodity> in the navigator's result),
// and without a result when nothing changed or the user leaves.
//
// The stored picture can be replaced but not removed: the server has no
// way to drop it, so a removal could not be saved.
class CommodityEditPage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the record the server answered with (none when it closes without).
    using Result = std::shared_ptr<Commodity>;

    CommodityEditPage(std::shared_ptr<Commodity> commodity, std::shared_ptr<WarehouseController> controller,
                      QWidget *parent = nullptr);
    ~CommodityEditPage() override;

    // Sends the form (as "ذخیره  تغییرات" does).
    void submit();

    ImageAttachmentField *imageField() const { return m_image; }
    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *unitField() const { return m_unit; }
    OutlinedTextField *descriptionField() const { return m_description; }
    OutlinedTextField *sellPriceField() const { return m_sellPrice; }
    QPushButton *submitButton() const { return m_submit; }
    const std::optional<QString> &newImage() const { return m_newImage; }

private:
    void onState(const WarehouseController::StatePtr &state);

    std::shared_ptr<Commodity> m_commodity;
    std::shared_ptr<WarehouseController> m_controller;
    std::optional<QString> m_newImage;
    std::optional<QString> m_keptImageName;
    bool m_sent = false;
    ImageAttachmentField *m_image;
    OutlinedTextField *m_name;
    OutlinedTextField *m_unit;
    OutlinedTextField *m_description;
    OutlinedTextField *m_sellPrice;
    QPushButton *m_submit;
    CircularProgress *m_spinner;
};
