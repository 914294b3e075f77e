/*
 * Builds a bottom sheet with a list of commodities and turns a tap into a signal, closing itself
 * first. Given a controller, typed text goes out as a search event along with the commodities
 * available at that moment, and each state that comes back makes rebuild() read the controller's
 * current state and refill the list. Without one, the list is filled once from the callback, at
 * the end of construction.
 */
#include "warehouse/CommodityPickerSheet.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "warehouse/CommodityListModel.h"
#include "warehouse/CommodityTileDelegate.h"
#include "warehouse/InvoicePageRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

CommodityPickerSheet::CommodityPickerSheet(QWidget *context, Available available,
                                           std::shared_ptr<WarehouseController> warehouse)
    : BottomSheet(context), m_available(std::move(available)), m_warehouse(std::move(warehouse)) {
    setObjectName(QStringLiteral("commodityPicker"));
    setMaxHeightFactor(1.0);
    const AppTheme &theme = appTheme();

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 10, 16, 16);
    layout->setSpacing(10);
    // The drag handle.
    auto *handle = new QWidget(body);
    handle->setFixedSize(36, 4);
    handle->setStyleSheet(QStringLiteral("background: #BDBDBD; border-radius: 2px;"));
    layout->addWidget(handle, 0, Qt::AlignHCenter);

    auto *headerRow = new QHBoxLayout();
    auto *icon = new QLabel(body);
    icon->setPixmap(materialPixmap(0xe1a1, 24, theme.seed));
    auto *title = new QLabel(QStringLiteral("انتخاب کالا"), body);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme.fontOf(16, 700));
    headerRow->addWidget(icon);
    headerRow->addWidget(title, 1);
    layout->addLayout(headerRow);

    // The search field exists only with a controller, as do the empty text and the new-commodity
    // button further down; in the plain picker these pointers stay null.
    if (m_warehouse) {
        m_search = new OutlinedTextField(QStringLiteral("جستجو در انبار"), QString(), body);
        m_search->setObjectName(QStringLiteral("pickerSearch"));
        layout->addWidget(m_search);
    }

    m_model = new CommodityListModel(this);
    m_list = new QListView(body);
    m_list->setObjectName(QStringLiteral("pickerList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CommodityTileDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setMinimumHeight(240);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    layout->addWidget(m_list, 1);

    if (m_warehouse) {
        m_empty = new QLabel(body);
        m_empty->setObjectName(QStringLiteral("pickerEmpty"));
        m_empty->setTextFormat(Qt::PlainText);
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setFont(theme.fontOf(15, 500));
        layout->addWidget(m_empty);
        m_new = new RaisedButton(materialIcon(0xe145, theme.raisedButtonForeground), QStringLiteral("کالای جدید"), body);
        m_new->setObjectName(QStringLiteral("newCommodity"));
        m_new->setMinimumHeight(44);
        layout->addWidget(m_new);
        connect(m_search, &OutlinedTextField::textChanged, this, [this](const QString &text) {
            // The callback is asked again on every change of the text, so the search runs over
            // what is available now rather than when the sheet opened.
            m_warehouse->add<WarehouseSearchEvent>(text, m_available());
        });
        connect(m_new, &QPushButton::clicked, this, [this] {
            // Closed before the signal goes out, so a receiver that opens a page of its own
            // doesn't do so beneath an open sheet.
            close();
            Q_EMIT newCommodityRequested();
        });
        m_warehouse->listen(this, [this](const WarehouseController::StatePtr &) { rebuild(); });
    }
    setBody(body);

    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { pick(index.row()); });
    // Comes last because rebuild() writes to the model and, if there is one, to the empty text.
    rebuild();
}

CommodityPickerSheet::~CommodityPickerSheet() = default;

CommodityList CommodityPickerSheet::shown() const {
    return m_model->commodities();
}

void CommodityPickerSheet::rebuild() {
    const CommodityList available = m_available();
    // Null in the plain picker and whenever the current state is not a search result; the whole
    // available list is then offered.
    const auto *search = m_warehouse ? stateAs<WarehouseSearchResultState>(m_warehouse->state()) : nullptr;
    // A search answered earlier may name commodities that have become lines
    // since; only the ones still available are offered.
    const CommodityList rows = search ? stillAvailable(search->commodities, available) : available;
    // For example, if the search found A and B while B and C are available, only B is listed.
    m_model->setCommodities(rows);
    if (m_empty) {
        // The text tells a search without hits from a page with nothing to offer, and is blank,
        // hence hidden, when there are rows.
        const QString text = rows.empty() ? (search ? QStringLiteral("موردی یافت نشد")
                                                    : QStringLiteral("کالایی هنوز ثبت نشده"))
                                          : QString();
        m_empty->setText(text);
        m_empty->setVisible(!text.isEmpty());
    }
}

void CommodityPickerSheet::pick(int row) {
    const auto commodity = m_model->commodityAt(row);
    // A tap that names no commodity, or that lands once the sheet is no longer open, reports
    // nothing.
    if (!commodity || !isOpen())
        return;
    close();
    Q_EMIT picked(commodity);
}
