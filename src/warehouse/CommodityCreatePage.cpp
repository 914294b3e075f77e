/*
 * Builds the scrolling form for a new commodity, sends its texts to the shared controller as one
 * event and reacts to the states that come back. The guard holds the id of the request sent, and
 * onState compares answers with it, since the controller also carries states meant for others.
 * Ticking the stock box only sends an event; the stock fields appear when the shown state arrives.
 * A refused or failed request frees the form and clears the box, while a success leaves it busy
 * and finishes the page with the created record.
 */
#include "warehouse/CommodityCreatePage.h"

#include "ui/AppBar.h"
#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/Icons.h"
#include "ui/ImageAttachmentField.h"
#include "ui/MoneyField.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/TypedNumberField.h"
#include "warehouse/WarehouseInput.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The name becomes the Qt object name, so the widget can be found by it independently of its
// label.
OutlinedTextField *field(const QString &label, const QString &hint, const QString &name, int limit, QWidget *parent) {
    auto *result = new OutlinedTextField(label, hint, parent);
    result->setObjectName(name);
    result->setMaxLength(limit);
    return result;
}

MoneyField *priceField(const QString &label, const QString &hint, const QString &name, QWidget *parent) {
    auto *result = new MoneyField(BookCurrency::toman, label, hint, parent);
    result->setObjectName(name);
    result->setSuffix(QStringLiteral("تومان"));
    return result;
}

// The opening-stock box: its styled indicator is a filled square when
// ticked, with the tick drawn over it in white.
class TickBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent *event) override {
        // The base class paints first, so the tick lands on top of the filled indicator instead of
        // under it.
        QCheckBox::paintEvent(event);
        if (!isChecked())
            return;
        QStyleOptionButton option;
        initStyleOption(&option);
        // The rectangle comes from the active style, so the tick follows the indicator wherever
        // the style sheet's padding and size put it.
        const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        QPainter painter(this);
        // Leaves 2 pixels free on each side of the shorter edge: a 24 by 24 box gets a 20 pixel
        // tick. The lower bound of 1 keeps the size positive for tiny boxes, where 3 - 4 would
        // give -1.
        const int side = std::max(1, std::min(box.width(), box.height()) - 4);
        QRect tick(0, 0, side, side);
        tick.moveCenter(box.center());
        painter.drawPixmap(tick, materialPixmap(0xe5ca, side, Qt::white));
    }
};

}  // namespace

CommodityCreatePage::CommodityCreatePage(std::shared_ptr<WarehouseController> controller, QWidget *parent)
    : Page(parent), m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("commodityCreatePage"));
    const AppTheme &theme = appTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *appBar = new AppBar(QStringLiteral("کالا جدید"), this);
    appBar->addBackButton();
    outer->addWidget(appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(16);

    m_image = new ImageAttachmentField(QStringLiteral("افزودن عکس"), false, body);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    connect(m_image, &ImageAttachmentField::imagePicked, this, [this](const QString &file) { m_picked = file; });
    // With the optional empty, the next submit sends no picture.
    connect(m_image, &ImageAttachmentField::imageRemoved, this, [this] { m_picked.reset(); });

    m_name = field(QStringLiteral("نام کالا"), QString(), QStringLiteral("name"), 36, body);
    layout->addWidget(m_name);
    m_unit = field(QStringLiteral("واحد"), QStringLiteral(" کیلو، کارتن، عدد، لیتر...."), QStringLiteral("unit"), 36,
                   body);
    layout->addWidget(m_unit);
    m_description =
        field(QStringLiteral("معرفی"), QStringLiteral("معرفی(اختیاری)"), QStringLiteral("description"), 64, body);
    layout->addWidget(m_description);
    m_sellPrice =
        priceField(QStringLiteral("قیمت فروش"), QStringLiteral("قیمت فروش(اختیاری)"), QStringLiteral("sellPrice"), body);
    layout->addWidget(m_sellPrice);

    m_initialStock = new TickBox(QStringLiteral("از این کالا در انبار دارم"), body);
    m_initialStock->setObjectName(QStringLiteral("initialStock"));
    m_initialStock->setFont(theme.font(TextStyle::bodyLarge));
    m_initialStock->setCursor(Qt::PointingHandCursor);
    m_initialStock->setStyleSheet(QStringLiteral(
        "QCheckBox { spacing: 10px; padding: 6px 0; }"
        "QCheckBox::indicator { width: 20px; height: 20px; border: 2px solid #44474E; border-radius: 4px; background: white; }"
        "QCheckBox::indicator:checked { background: #2A9D8F; border-color: #2A9D8F; image: none; }"));
    layout->addWidget(m_initialStock);
    // Nothing is shown or hidden here; the controller's answer does that. The unit is read at this
    // moment, so editing it later does not change the stock labels until the box is toggled again.
    connect(m_initialStock, &QCheckBox::toggled, this, [this](bool ticked) {
        m_controller->add<WarehouseInitialStockToggledEvent>(m_unit->text(), ticked);
    });

    // One container holds both stock fields, so a single show or hide switches them together and
    // submit can ask it alone whether stock is wanted.
    m_stockFields = new QWidget(body);
    auto *stockLayout = new QVBoxLayout(m_stockFields);
    stockLayout->setContentsMargins(0, 0, 0, 0);
    stockLayout->setSpacing(16);
    // The label stays empty until onState fills it with the unit, which happens before the
    // container is shown.
    m_quantity = field(QString(), QString(), QStringLiteral("quantity"), 11, m_stockFields);
    useQuantityFormatting(m_quantity->lineEdit());
    stockLayout->addWidget(m_quantity);
    m_buyPrice = priceField(QString(), QString(), QStringLiteral("buyPrice"), m_stockFields);
    stockLayout->addWidget(m_buyPrice);
    m_stockFields->hide();
    layout->addWidget(m_stockFields);

    layout->addSpacing(16);
    m_submit = new RaisedButton(QStringLiteral("ثبت کالا"), body);
    m_submit->setObjectName(QStringLiteral("createCommodity"));
    layout->addWidget(m_submit);
    m_spinner = new CircularProgress(body);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    m_guard.watch(m_submit);
    // Button and spinner swap places: a hidden widget takes no room in the layout, so the spinner
    // appears where the button was.
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_submit->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_submit, &QPushButton::clicked, this, &CommodityCreatePage::submit);
    // The element type is spelled out because the list mixes MoneyField and OutlinedTextField
    // pointers, from which no common type would be deduced. Return can still reach submit while
    // the button is hidden, so the guard there has to stop a second request.
    for (OutlinedTextField *edit : std::initializer_list<OutlinedTextField *>{m_name, m_unit, m_description, m_sellPrice, m_quantity, m_buyPrice})
        connect(edit->lineEdit(), &QLineEdit::returnPressed, this, &CommodityCreatePage::submit);
    // Listening starts last because onState uses the field pointers, which have no value until the
    // lines above have set them.
    m_controller->listen(this, [this](const WarehouseController::StatePtr &state) { onState(state); });
}

CommodityCreatePage::~CommodityCreatePage() = default;

// Goes through the box's toggled signal, so it sends the same event as a click. Setting the value
// the box already has emits nothing.
void CommodityCreatePage::setInitialStock(bool ticked) {
    m_initialStock->setChecked(ticked);
}

// Checks none of the texts itself: they go to the controller as typed, and a refusal comes back to
// onState as an invalid state.
void CommodityCreatePage::submit() {
    if (!isShown())
        return;
    // The controller sends it for the ledger's current record.
    const LedgerRequest request = LedgerRequest::forBook(nullptr, nullptr);
    // The guard takes the id before the event is added, so even an answer delivered during add
    // finds the id it is compared with.
    if (!m_guard.begin(request.id))
        return;
    // The opening stock goes only while its fields are shown.
    const bool withStock = m_stockFields->isVisibleTo(this);
    // Hidden fields keep their texts, so these must be held back explicitly. No value means no
    // stock was offered, while a shown but blank field still sends an empty string. isVisibleTo
    // asks about hiding below the page only, so the answer does not depend on the page itself
    // being visible.
    auto stockText = [withStock](OutlinedTextField *edit) {
        return withStock ? std::optional<QString>(edit->text()) : std::nullopt;
    };
    m_controller->add<WarehouseCommodityCreateEvent>(m_name->text(), m_unit->text(), m_picked,
                                                     std::optional<QString>(m_description->text()),
                                                     stockText(m_buyPrice),
                                                     std::optional<QString>(m_sellPrice->text()),
                                                     stockText(m_quantity), request);
}

// The blocker keeps toggled from firing, which would send another toggle event to the controller.
// No hidden state will follow, so the fields are hidden here directly.
void CommodityCreatePage::clearInitialStock() {
    const QSignalBlocker blocker(m_initialStock);
    m_initialStock->setChecked(false);
    m_stockFields->hide();
}

void CommodityCreatePage::onState(const WarehouseController::StatePtr &state) {
    // The opening-stock fields are drawn only in the shown state, labelled
    // with the unit that went with the last toggle; their texts are kept.
    // States of other requests on the shared controller leave them be.
    if (const auto *shown = stateAs<WarehouseInitialStockShownState>(state)) {
        // With the unit "کیلو" the labels become "چند کیلو" and "قیمت خرید هر کیلو". The price
        // keeps its currency suffix.
        m_quantity->setLabel(QStringLiteral("چند ") + shown->unit);
        m_quantity->setSuffix(shown->unit);
        m_buyPrice->setLabel(QStringLiteral("قیمت خرید هر ") + shown->unit);
        m_stockFields->show();
        return;
    }
    if (stateAs<WarehouseInitialStockHiddenState>(state)) {
        m_stockFields->hide();
        return;
    }
    if (const auto *missing = stateAs<WarehouseUnitMissingState>(state)) {
        // No request id is compared for this state, so the tick is undone even on a page that is
        // not shown; only the message and the focus change depend on that.
        clearInitialStock();
        if (!isShown())
            return;
        showMySnackbar({missing->message, this, MySnackbarType::error});
        m_unit->lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only the answer to this form's own request frees it.
    if (const auto *invalid = stateAs<WarehouseCommodityCreateInvalidState>(state)) {
        if (!m_guard.endFor(invalid->request.id))
            return;
        // The next press sends no stock unless the box is ticked again, although the typed
        // quantity and price remain in the hidden fields.
        clearInitialStock();
        if (isShown())
            showMySnackbar({invalid->message, this, MySnackbarType::error});
        return;
    }
    if (const auto *created = stateAs<WarehouseCommodityCreatedState>(state)) {
        // Only tests the id, unlike endFor above, because a success must not free the form; the
        // failure branch calls end itself.
        if (!m_guard.isFor(created->request.id))
            return;
        if (created->result.isFailure()) {
            m_guard.end();
            clearInitialStock();
            if (isShown())
                showMySnackbar({created->result.error(), this, MySnackbarType::error});
            return;
        }
        // Saved (the controller handed it to the ledger): the form stays
        // busy, it closes with the new commodity.
        showMySnackbar({QStringLiteral("ثبت کالا با موفقیت انجام شد"), this, MySnackbarType::success});
        // Without a navigator there is nothing to close, and the page stays as it is.
        if (Navigator *nav = navigator())
            nav->finish(this, created->result.value());
    }
}
