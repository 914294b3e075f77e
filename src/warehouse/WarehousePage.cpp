/*
 * Shows the stock value and a searchable commodity list, and opens the commodity pages. The
 * constructor builds the widgets once; after that redraw() refills them from the current user
 * record, whether a typed search, a ledger change or showUser() asked for it. The page keeps no
 * commodity list of its own beyond what it gives the model, so a tapped row is looked up there.
 * The add button lies outside the layout and is placed by hand when the page is resized.
 */
#include "warehouse/WarehousePage.h"

#include "core/format/NumberFormat.h"
#include "core/records/StockArithmetic.h"
#include "core/records/User.h"
#include "core/records/WareHouse.h"
#include "home/data/LedgerController.h"
#include "ui/AppTheme.h"
#include "ui/FormLabels.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/RoundedPanel.h"
#include "warehouse/CommodityCreatePage.h"
#include "warehouse/CommodityListModel.h"
#include "warehouse/CommodityPage.h"
#include "warehouse/CommodityTileDelegate.h"
#include "warehouse/WarehouseInput.h"
#include "warehouse/WarehouseTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

WarehousePage::WarehousePage(const HomeTabContext &context, std::shared_ptr<WarehouseController> controller,
                             QWidget *parent)
    : HomeTabPage(context, parent), m_controller(std::move(controller)) {
    const AppTheme &theme = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);

    auto *title = plainLabel(QStringLiteral("ارزش کالاهای موجود(براساس آخرین قیمت خرید)"), this);
    title->setFont(theme.font(TextStyle::titleSmall));
    title->setWordWrap(true);
    layout->addWidget(title);

    auto *box = new RoundedPanel(this);
    box->setBackground(Qt::white);
    box->setRadius(theme.cardRadius);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 12, 12, 12);
    boxRow->setSpacing(6);
    // The figure reads left to right; the unit follows it.
    m_value = plainLabel(QString(), box);
    m_value->setObjectName(QStringLiteral("stockValue"));
    m_value->setLayoutDirection(Qt::LeftToRight);
    m_value->setFont(theme.fontOf(18, 700));
    auto *unit = plainLabel(QStringLiteral("تومان"), box);
    unit->setFont(theme.font(TextStyle::bodyLarge));
    boxRow->addStretch(1);
    boxRow->addWidget(m_value);
    boxRow->addWidget(unit);
    boxRow->addStretch(1);
    layout->addWidget(box);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("warehouseSearch"));
    m_search->setPlaceholderText(QStringLiteral("جستجو در انبار"));
    m_search->addAction(materialIcon(0xe8b6, theme.onSurfaceVariant), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    m_search->setFont(theme.font(TextStyle::bodyLarge));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(118,118,128,31); border: none;"
                                           " border-radius: 10px; padding: 8px 6px; }"));
    layout->addWidget(m_search);

    auto *listArea = new QWidget(this);
    // StackAll lets both children be visible at once, which leaves the choice between list and
    // empty text to the setVisible calls in redraw() rather than to a current index.
    auto *stack = new QStackedLayout(listArea);
    stack->setStackingMode(QStackedLayout::StackAll);
    m_list = new QListView(listArea);
    m_list->setObjectName(QStringLiteral("commodityList"));
    // The view takes ownership of neither its model nor its delegate, so both get the list as
    // parent and are freed with it.
    m_model = new CommodityListModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CommodityTileDelegate(m_list));
    m_list->setMouseTracking(true);
    // Rows act as buttons: clicked is still emitted without a selection, and no row stays
    // highlighted after its page opens.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    // Lets the view take one row's size for the rest, which saves measuring a long list. It holds
    // as long as the delegate gives the same height for each row.
    m_list->setUniformItemSizes(true);
    // Free space under the last row, so the floating button hides none.
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; padding-bottom: 48px; }"));
    m_empty = plainLabel(QString(), listArea);
    m_empty->setObjectName(QStringLiteral("commodityListEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(theme.font(TextStyle::bodyLarge));
    stack->addWidget(m_list);
    stack->addWidget(m_empty);
    layout->addWidget(listArea, 1);

    // A child of the page that is not added to the layout, so it can float over the list;
    // placeAddButton() gives it its size and position.
    m_add = new QPushButton(materialIcon(0xe145, Qt::white), QStringLiteral("کالای جدید"), this);
    m_add->setObjectName(QStringLiteral("newCommodity"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setFont(theme.font(TextStyle::labelLarge));
    m_add->setIconSize(QSize(22, 22));
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                        " border-radius: 16px; padding: 14px 18px; }"
                                        "QPushButton:pressed { background: %2; }")
                             .arg(styleSheetColor(theme.raisedButtonBackground),
                                  styleSheetColor(theme.raisedButtonBackground.lighter(130))));
    m_add->raise();

    // The search runs over the current record's commodities on every
    // redraw: a typed text and every ledger change alike.
    connect(m_search, &QLineEdit::textChanged, this, [this] { redraw(); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { openCommodity(index.row()); });
    connect(m_add, &QPushButton::clicked, this, [this] { openCreatePage(); });
    // A page without a ledger still works, redrawing on typing and on showUser().
    if (ledger())
        ledger()->listen(this, [this](const LedgerController::StatePtr &) { redraw(); });
    // The first fill, since nothing above has triggered one. redraw() touches the labels, the
    // search field, the list and the model, so it must come after they are created.
    redraw();
}

WarehousePage::~WarehousePage() = default;

// Null without a user as well as for a user without a warehouse; redraw() shows both as an empty
// stock worth 0.
std::shared_ptr<WareHouse> WarehousePage::warehouse() const {
    return user() ? user()->wareHouse : nullptr;
}

void WarehousePage::showUser(const std::shared_ptr<User> &user) {
    // The base class goes first, because redraw() reads the record through user() and would
    // otherwise draw the previous one.
    HomeTabPage::showUser(user);
    redraw();
}

void WarehousePage::takeFocus() {
    m_search->setFocus(Qt::OtherFocusReason);
}

void WarehousePage::redraw() {
    const auto stock = warehouse();
    // A value beyond what the program counts shows as an error, never as a
    // wrapped number.
    const std::optional<qint64> whole = stock ? stock->stockValue.whole() : std::optional<qint64>(0);
    m_value->setText(whole ? formatNumber(*whole) : stockValueOutOfRangeText());

    // A copy of the record's list, so filtering leaves the record as it is. The model gets the
    // filtered list, and row numbers from the view count within that list.
    const CommodityList all = stock ? stock->commodities : CommodityList();
    const QString query = m_search->text();
    const bool searching = !query.trimmed().isEmpty();
    const CommodityList shown = searching ? searchCommodities(query, all) : all;
    m_model->setCommodities(shown);
    const bool empty = shown.empty();
    // "Nothing found" needs both a search text and a commodity to search in. With five commodities
    // and no match it appears; with an empty warehouse the text stays "none registered yet", even
    // while something is typed.
    m_empty->setText(searching && !all.empty() ? QStringLiteral("موردی یافت نشد")
                                               : QStringLiteral("کالایی هنوز ثبت نشده"));
    // The two flags are opposites, so exactly one of list and text is shown.
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
}

void WarehousePage::openCommodity(int row) {
    // `row` is a row of the list as shown. During a search row 0 is the first match, not the first
    // commodity of the record, so the lookup has to go through the model.
    const auto commodity = m_model->commodityAt(row);
    Navigator *navigator = Navigator::of(this);
    // A row without a commodity, or a page outside a navigator, makes the tap do nothing.
    if (!commodity || !navigator)
        return;
    navigator->push(new CommodityPage(commodity->id, m_controller, ledger()));
}

void WarehousePage::openCreatePage() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The controller hands the new commodity to the ledger.
    navigator->push(new CommodityCreatePage(m_controller));
}

// The button's place depends on the page's size, which is not settled in the constructor, so it is
// worked out again here.
void WarehousePage::resizeEvent(QResizeEvent *event) {
    HomeTabPage::resizeEvent(event);
    placeAddButton();
}

void WarehousePage::placeAddButton() {
    // The size must be settled first, as the position is computed from it. On a page 400 by 600
    // with a button 130 by 50, y is 600 - 50 - 16 = 534 and x is 400 - 130 - 16 = 254, or 16 in
    // right-to-left.
    m_add->adjustSize();
    // At the end side of the bottom edge (the left in right-to-left).
    const int margin = 16;
    const int x = layoutDirection() == Qt::RightToLeft ? margin : width() - m_add->width() - margin;
    m_add->move(x, height() - m_add->height() - margin);
    m_add->raise();
}
