#pragma once

#include "core/records/WarehouseIO.h"
#include "ui/BottomSheet.h"

#include <memory>

class QToolButton;

// The details of one stock movement: its total, its party line, the
// commodity with the quantity, date and time, description and the attached
// image. A movement without a party (a manual entry or exit) has a delete
// button that asks first and then reports deleteConfirmed(); the page
// sends the deletion and closes the sheet once it succeeded. A movement of
// an invoice cannot be deleted here.
class WarehouseIODetailSheet : public BottomSheet {
    Q_OBJECT
public:
    WarehouseIODetailSheet(QWidget *context, const QString &commodityName, std::shared_ptr<WarehouseIO> movement);

    // Asks "آیا از حذف این تراکنش اطمینان دارید؟"; "بله" reports deleteConfirmed().
    void confirmDelete();

    // Null for a movement of an invoice.
    QToolButton *deleteButton() const { return m_delete; }
    const std::shared_ptr<WarehouseIO> &movement() const { return m_movement; }

Q_SIGNALS:
    void deleteConfirmed();

private:
    std::shared_ptr<WarehouseIO> m_movement;
    QToolButton *m_delete = nullptr;
};
