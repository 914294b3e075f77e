#pragma once

#include "core/records/Commodity.h"
#include "ui/BottomSheet.h"
#include "warehouse/WarehouseController.h"

#include <functional>
#include <memory>

class CommodityListModel;
class OutlinedTextField;
class QLabel;
class QListView;
class QPushButton;

// The sheet from which an invoice page picks the commodity of a new line,
// among the commodities still available on the page (read each time the list
// is built, so never one already on the invoice).
//
// The full picker (given the page's own WarehouseController) adds a search
// field, texts for an empty list and "کالای جدید"; the plain picker shows the
// list alone. A tap on a row closes the sheet and reports the commodity.
class CommodityPickerSheet : public BottomSheet {
    Q_OBJECT
public:
    using Available = std::function<CommodityList()>;

    // `warehouse` null: the plain picker.
    CommodityPickerSheet(QWidget *context, Available available, std::shared_ptr<WarehouseController> warehouse);
    ~CommodityPickerSheet() override;

    // The commodities the list shows now.
    CommodityList shown() const;
    OutlinedTextField *searchField() const { return m_search; }
    QLabel *emptyText() const { return m_empty; }
    QPushButton *newCommodityButton() const { return m_new; }
    QListView *list() const { return m_list; }

    // What a tap on a row does.
    void pick(int row);

Q_SIGNALS:
    void picked(std::shared_ptr<Commodity> commodity);
    // "کالای جدید": the page opens the new-commodity page (the sheet closes).
    void newCommodityRequested();

private:
    void rebuild();

    Available m_available;
    std::shared_ptr<WarehouseController> m_warehouse;
    CommodityListModel *m_model;
    QListView *m_list;
    OutlinedTextField *m_search = nullptr;
    QLabel *m_empty = nullptr;
    QPushButton *m_new = nullptr;
};
