#pragma once

#include "ui/LoadingOverlay.h"
#include "ui/ModalLayer.h"
#include "ui/Page.h"
#include "ui/SubmitGuard.h"
#include "warehouse/WarehouseController.h"

#include <QPointer>
#include <memory>

class AppBar;
class LedgerController;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class WarehouseIODetailSheet;
class WarehouseIOListModel;
struct LedgerState;
struct WareHouse;

// One commodity of the warehouse: its stock, its stock movements (loaded
// once per record of the commodity, then kept in the record by the ledger),
// buttons for a stock entry and exit, and actions to edit or delete the
// commodity (or a movement). Works through the registry's
// WarehouseController (shared, never closed here), which hands every answer
// to the ledger; the page only shows the outcome of its own requests. It
// keeps the commodity's id and redraws from the ledger's current record on
// every ledger change; it closes when the commodity is gone.
class CommodityPage : public Page {
    Q_OBJECT
public:
    CommodityPage(QString commodityId, std::shared_ptr<WarehouseController> controller,
                  std::shared_ptr<LedgerController> ledger, QWidget *parent = nullptr);
    ~CommodityPage() override;

    const QString &commodityId() const { return m_commodityId; }
    // The current record's object of the commodity (null once it is gone).
    std::shared_ptr<Commodity> commodity() const;
    void openEditPage();
    void confirmDelete();
    void openIOSheet(WarehouseIOType type);
    void openDetailSheet(int row);

    AppBar *appBar() const { return m_appBar; }
    QLabel *stockLabel() const { return m_stock; }
    QLabel *statusLabel() const { return m_status; }
    QListView *listView() const { return m_list; }
    WarehouseIOListModel *model() const { return m_model; }
    QLabel *emptyLabel() const { return m_empty; }
    QPushButton *inButton() const { return m_in; }
    QPushButton *outButton() const { return m_out; }
    bool isBusy() const { return m_loading.isShown(); }

private:
    void onState(const WarehouseController::StatePtr &state);
    void onLedgerState(const std::shared_ptr<const LedgerState> &state);
    void redraw();
    // Asks for the movements when the current object of the commodity has
    // none loaded (once per object: a refresh brings a new one).
    void loadMovementsIfMissing();
    // Asks for the commodity's movements.
    void loadMovements();
    void closeIfGone();

    QString m_commodityId;
    std::weak_ptr<Commodity> m_loadAskedFor;
    // A new request for a change of the ledger's current record.
    LedgerRequest changeRequest() const;

    // The commodity's delete, and a movement's delete (from its sheet).
    SubmitGuard m_deleteGuard;
    SubmitGuard m_movementDeleteGuard;
    std::shared_ptr<WarehouseController> m_controller;
    std::shared_ptr<LedgerController> m_ledger;
    LoadingOverlay m_loading;
    AppBar *m_appBar;
    QLabel *m_stock;
    QLabel *m_status;
    QListView *m_list;
    WarehouseIOListModel *m_model;
    QLabel *m_empty;
    QPushButton *m_in;
    QPushButton *m_out;
    QPointer<WarehouseIODetailSheet> m_detail;
};
