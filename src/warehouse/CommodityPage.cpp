/*
 * Builds the commodity screen and keeps it in step with two streams of states. The page stores no
 * commodity: each redraw looks it up by id in the ledger, so a ledger state refreshes the labels
 * and the list, may close the page and may start a load of the movements, in that order. Deletes
 * run the other way: a confirmed delete takes a LedgerRequest, registers its id with a SubmitGuard
 * and goes to the controller as an event. The answer returns through onState(), which goes on only
 * when the guard recognises the id.
 */
#include "warehouse/CommodityPage.h"

#include "core/format/QuantityText.h"
#include "core/records/WareHouse.h"
#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "ui/AppBar.h"
#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/QuestionDialogs.h"
#include "ui/RoundedPanel.h"
#include "warehouse/CommodityEditPage.h"
#include "warehouse/WarehouseIODetailSheet.h"
#include "warehouse/WarehouseIOListModel.h"
#include "warehouse/WarehouseIOSheet.h"
#include "warehouse/WarehouseIOTileDelegate.h"
#include "warehouse/WarehouseTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The pressed shade is derived from the button's own colour: darker(120) divides the HSV value by
// 1.2, so a value of 180 becomes 150.
QPushButton *directionButton(const QString &text, const QColor &color, QWidget *parent) {
    const AppTheme &theme = appTheme();
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme.font(TextStyle::raisedButton));
    button->setMinimumHeight(48);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: %2px; }"
                                         "QPushButton:pressed { background: %3; }")
                              .arg(styleSheetColor(color))
                              .arg(theme.buttonRadius)
                              .arg(styleSheetColor(color.darker(120))));
    return button;
}

}  // namespace

CommodityPage::CommodityPage(QString commodityId, std::shared_ptr<WarehouseController> controller,
                             std::shared_ptr<LedgerController> ledger, QWidget *parent)
    : Page(parent), m_commodityId(std::move(commodityId)), m_controller(std::move(controller)),
      m_ledger(std::move(ledger)) {
    setObjectName(QStringLiteral("commodityPage"));
    const AppTheme &theme = appTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_appBar = new AppBar(QString(), this);
    m_appBar->addBackButton();
    QToolButton *edit = m_appBar->addActionButton(materialIcon(0xe3c9, Qt::white), QStringLiteral("ویرایش"));
    edit->setObjectName(QStringLiteral("editCommodity"));
    QToolButton *remove = m_appBar->addActionButton(materialIcon(0xe872, Qt::white), QStringLiteral("حذف"));
    remove->setObjectName(QStringLiteral("deleteCommodity"));
    outer->addWidget(m_appBar);

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    outer->addWidget(body, 1);

    auto *card = new RoundedPanel(body);
    card->setBackground(Qt::white);
    card->setRadius(theme.cardRadius);
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(14, 14, 14, 14);
    cardRow->setSpacing(8);
    m_stock = new QLabel(card);
    m_stock->setObjectName(QStringLiteral("commodityStock"));
    m_stock->setTextFormat(Qt::PlainText);
    m_stock->setFont(theme.font(TextStyle::bodyLarge));
    m_status = new QLabel(card);
    m_status->setObjectName(QStringLiteral("commodityStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(theme.fontOf(14, 700));
    cardRow->addWidget(m_stock, 1);
    cardRow->addWidget(m_status, 0);
    layout->addWidget(card);

    auto *listArea = new QWidget(body);
    auto *stack = new QStackedLayout(listArea);
    // StackAll lays the list and the empty text over the same area; redraw() then shows one and
    // hides the other on every pass.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_list = new QListView(listArea);
    m_list->setObjectName(QStringLiteral("movementList"));
    // Parented to the list, as is the delegate below: setModel() and setItemDelegate() take no
    // ownership, so the parent is what frees them.
    m_model = new WarehouseIOListModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new WarehouseIOTileDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    // The view measures one row and reuses that size for the rest, so the delegate must give every
    // row the same height.
    m_list->setUniformItemSizes(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_empty = new QLabel(QStringLiteral("هیچگونه ورود و خروج یا فاکتوری ثبت نشده"), listArea);
    m_empty->setObjectName(QStringLiteral("movementListEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setFont(theme.font(TextStyle::bodyLarge));
    stack->addWidget(m_list);
    stack->addWidget(m_empty);
    layout->addWidget(listArea, 1);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    m_in = directionButton(QStringLiteral("ورود"), warehouseIOColor(WarehouseIOType::income), body);
    m_in->setObjectName(QStringLiteral("stockIn"));
    m_out = directionButton(QStringLiteral("خروج"), warehouseIOColor(WarehouseIOType::outcome), body);
    m_out->setObjectName(QStringLiteral("stockOut"));
    buttons->addWidget(m_in, 1);
    buttons->addWidget(m_out, 1);
    layout->addLayout(buttons);

    connect(edit, &QToolButton::clicked, this, [this] { openEditPage(); });
    connect(remove, &QToolButton::clicked, this, [this] { confirmDelete(); });
    m_deleteGuard.watch(remove);
    connect(m_in, &QPushButton::clicked, this, [this] { openIOSheet(WarehouseIOType::income); });
    connect(m_out, &QPushButton::clicked, this, [this] { openIOSheet(WarehouseIOType::outcome); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { openDetailSheet(index.row()); });

    // The listeners come after the widgets are built, because the handlers write to the labels,
    // the model and the list without null checks.
    m_controller->listen(this, [this](const WarehouseController::StatePtr &state) { onState(state); });
    if (m_ledger)
        m_ledger->listen(this, [this](const LedgerController::StatePtr &state) { onLedgerState(state); });
    // The first drawing doesn't wait for a state: it shows what the ledger holds now, and the load
    // below runs only if that has no movements.
    redraw();
    loadMovementsIfMissing();
}

CommodityPage::~CommodityPage() = default;

LedgerRequest CommodityPage::changeRequest() const {
    // Without a ledger the request is made from two null arguments, so the delete paths still have
    // a request whose id the guards can track.
    return m_ledger ? m_ledger->recordRequest() : LedgerRequest::forBook(nullptr, nullptr);
}

std::shared_ptr<Commodity> CommodityPage::commodity() const {
    // Looked up afresh on each call, so two calls may return different objects; a caller that
    // needs one steady object keeps the returned pointer in a local.
    return ledgerlookup::commodity(m_ledger.get(), m_commodityId);
}

void CommodityPage::loadMovementsIfMissing() {
    // The movements are asked for once per object of the commodity; later
    // ones reach the record through the ledger.
    const auto current = commodity();
    // A null list and an empty one both count as not loaded, so a commodity that really has no
    // movements gets past this test each time and is stopped by the next one.
    if (!current || (current->movements && !current->movements->empty()))
        return;
    // Compares object identity, not the id: while the ledger keeps object A, further states ask
    // nothing, even after an empty or failed answer; once a refresh puts object B in its place,
    // the load runs again. The weak pointer doesn't keep a replaced object alive.
    if (!m_loadAskedFor.expired() && m_loadAskedFor.lock() == current)
        return;
    loadMovements();
}

void CommodityPage::loadMovements() {
    // Marked before the event is added, so a ledger state that arrives while the read is under way
    // finds this object already asked for and sends no second read.
    m_loadAskedFor = commodity();
    // A read under the ledger's rule: the ledger takes it into its record.
    m_controller->add<WarehouseIOListLoadEvent>(m_commodityId);
}

void CommodityPage::closeIfGone() {
    if (commodity() || !isShown())
        return;
    // The sheet shows a movement of the commodity that is gone, so it closes before the pages do.
    // The QPointer is null when the sheet has already been destroyed.
    if (m_detail)
        m_detail->close();
    // With the pages opened from it (the edit page), top first.
    if (Navigator *nav = navigator())
        nav->popThrough(this);
}

void CommodityPage::redraw() {
    const auto current = commodity();
    // A default Commodity fills in when the lookup finds none, so the lines below need no null
    // checks. From here on the local name hides the commodity() method.
    const Commodity commodity = current ? *current : Commodity();
    m_appBar->setTitle(commodity.name);
    m_stock->setText(QStringLiteral("موجودی : ") + quantityShown(commodity.amount) + QLatin1Char(' ') +
                     commodity.unit);
    const CommodityStockStatus status = commodityStockStatus(commodity);
    m_status->setText(status.word);
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(styleSheetColor(status.color)));
    const bool empty = !commodity.movements || commodity.movements->empty();
    // The flag is tested before the dereference, so a null movements pointer is never followed;
    // the model gets an empty list instead and drops its old rows.
    m_model->setMovements(empty ? WarehouseIOList() : *commodity.movements);
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
}

// A listener of a shared controller also receives answers meant for others, so each branch
// compares the commodity id or the request id before it acts.
void CommodityPage::onState(const WarehouseController::StatePtr &state) {
    if (stateAs<WarehouseLoadingState>(state)) {
        if (isShown())
            showLoading(m_loading, this);
        return;
    }
    // Runs for every state but loading, and without asking isShown(), so an overlay raised while
    // the page was on show is also taken down after it is covered.
    hideLoading(m_loading);
    const QString &id = m_commodityId;

    if (const auto *loaded = stateAs<WarehouseIOListLoadedState>(state)) {
        // Only the list of this page's commodity.
        if (loaded->commodityId != id)
            return;
        if (loaded->result.isFailure()) {
            if (isShown())
                showMySnackbar({QStringLiteral("خطا در دریافت لیست ورود و خروج"), this, MySnackbarType::error});
            return;
        }
        // The ledger took the list into the current record's object of the
        // commodity: the page draws from there.
        redraw();
        return;
    }
    // The answers to this page's own changes (the ledger has them from the
    // controller already, also when the page is gone).
    if (const auto *deleted = stateAs<WarehouseIODeletedState>(state)) {
        // endFor() stands first on purpose: the guard must hear of the answer even when the page
        // isn't shown. With the operands swapped, short-circuiting would skip the call on a hidden
        // page.
        if (!m_movementDeleteGuard.endFor(deleted->request.id) || !isShown())
            return;
        if (deleted->result.isFailure()) {
            showMySnackbar({deleted->result.error(), this, MySnackbarType::error});
            return;
        }
        // Only a successful delete closes the detail sheet from here; a failure returns above, and
        // the movement stays open to the user.
        if (m_detail)
            m_detail->close();
        showMySnackbar({QStringLiteral("با موفقیت حذف شد"), this, MySnackbarType::success});
        return;
    }
    if (const auto *deleted = stateAs<WarehouseCommodityDeletedState>(state)) {
        if (!m_deleteGuard.endFor(deleted->request.id))
            return;
        if (deleted->result.isFailure()) {
            if (isShown())
                showMySnackbar({deleted->result.error(), this, MySnackbarType::error});
            return;
        }
        // A page that is no longer on show neither raises the message nor pops itself.
        if (!isShown())
            return;
        showMySnackbar({QStringLiteral("با موفقیت حذف شد"), this, MySnackbarType::success});
        if (Navigator *nav = navigator())
            nav->popPage(this);
    }
}

void CommodityPage::onLedgerState(const std::shared_ptr<const LedgerState> &) {
    // Every ledger change: the stock and the movements of the current
    // record's commodity, or the page closes when it is gone.
    redraw();
    // When the commodity is gone, redraw() has just drawn blanks, and loadMovementsIfMissing()
    // finds nothing to load and returns, so no early exit is needed after this call.
    closeIfGone();
    loadMovementsIfMissing();
}

void CommodityPage::openEditPage() {
    Navigator *nav = navigator();
    if (!nav)
        return;
    // The controller hands the edit to the ledger.
    nav->push(new CommodityEditPage(m_commodityId, m_controller, m_ledger));
}

void CommodityPage::confirmDelete() {
    const auto current = commodity();
    if (!current || m_deleteGuard.isBusy())
        return;
    // The answer to the dialog may come after the page is destroyed; the QPointer is then null and
    // the callback does nothing.
    QPointer<CommodityPage> self(this);
    showConfirmDialog(commodityDeleteQuestion(current->name), this, QString(), [] {}, [self] {
        if (!self)
            return;
        // The request is made when the user confirms, not when the question opens, so it belongs
        // to the ledger's record at that moment.
        const LedgerRequest request = self->changeRequest();
        // isBusy() was tested only when the question opened. begin() decides again at the answer,
        // and the event is sent only if it accepts the request's id.
        if (self->m_deleteGuard.begin(request.id))
            self->m_controller->add<WarehouseCommodityDeleteEvent>(self->m_commodityId, request);
    });
}

void CommodityPage::openIOSheet(WarehouseIOType type) {
    if (!commodity())
        return;
    auto *sheet = new WarehouseIOSheet(this, m_controller, m_ledger, m_commodityId, type);
    sheet->open();
    sheet->focusQuantity();
}

void CommodityPage::openDetailSheet(int row) {
    // The row number is used just once, here. The lambda below captures the movement itself, so a
    // delete still means the tapped movement after the model has been refilled and the rows have
    // shifted.
    const auto movement = m_model->movementAt(row);
    if (!movement)
        return;
    const auto current = commodity();
    auto *sheet = new WarehouseIODetailSheet(this, current ? current->name : QString(), movement);
    connect(sheet, &WarehouseIODetailSheet::deleteConfirmed, this, [this, movement] {
        const LedgerRequest request = changeRequest();
        if (m_movementDeleteGuard.begin(request.id))
            m_controller->add<WarehouseIODeleteEvent>(movement->commodity, movement->id, request);
    });
    // Remembered so that onState() and closeIfGone() can close the sheet; as a QPointer it clears
    // itself when the sheet is destroyed.
    m_detail = sheet;
    sheet->open();
}
