#pragma once

#include "home/HomeTabPage.h"
#include "warehouse/WarehouseController.h"

#include <memory>

class CommodityListModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
struct WareHouse;

// The home shell's warehouse tab: the value of the stock, a search field
// and the user's commodities; a tapped commodity opens its page, the
// floating button the new-commodity page. It works with the registry's
// WarehouseController, which it is given and never closes (the controller
// hands every answer to the ledger). It redraws from the user record
// whenever the shell shows it again after the ledger applied a change.
class WarehousePage : public HomeTabPage {
    Q_OBJECT
public:
    WarehousePage(const HomeTabContext &context, std::shared_ptr<WarehouseController> controller,
                  QWidget *parent = nullptr);
    ~WarehousePage() override;

    void showUser(const std::shared_ptr<User> &user) override;
    void takeFocus() override;

    // Opens the page of the commodity in the given row.
    void openCommodity(int row);
    // Opens the new-commodity page.
    void openCreatePage();

    QLabel *stockValueLabel() const { return m_value; }
    QLineEdit *searchField() const { return m_search; }
    QListView *listView() const { return m_list; }
    CommodityListModel *model() const { return m_model; }
    QLabel *emptyLabel() const { return m_empty; }
    QPushButton *newCommodityButton() const { return m_add; }
    const std::shared_ptr<WarehouseController> &controller() const { return m_controller; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    std::shared_ptr<WareHouse> warehouse() const;
    void placeAddButton();

    std::shared_ptr<WarehouseController> m_controller;
    QLabel *m_value;
    QLineEdit *m_search;
    QListView *m_list;
    CommodityListModel *m_model;
    QLabel *m_empty;
    QPushButton *m_add;
};
