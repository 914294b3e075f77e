/*
 * Fills a form from the commodity the ledger holds under the page's id, sends the changes through
 * the shared controller and closes on the answer. The record is looked up again at each use
 * instead of being kept, so submit works with the ledger's present object and the ledger listener
 * notices when it is gone. The guard matches answers to the request this page sent. An unchanged
 * answer closes the page without a result, a success finishes it with the edited record, and a
 * refusal or failure frees the form with its texts intact.
 */
#include "warehouse/CommodityEditPage.h"

#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "ui/AppBar.h"
#include "ui/CircularProgress.h"
#include "ui/FormLabels.h"
#include "ui/ImageAttachmentField.h"
#include "ui/LimitedTextEdit.h"
#include "ui/MoneyField.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The name becomes the Qt object name, by which the widget can be found.
OutlinedTextField *field(const QString &label, const QString &hint, const QString &name, int limit, QWidget *parent) {
    auto *result = new OutlinedTextField(label, hint, parent);
    result->setObjectName(name);
    result->setMaxLength(limit);
    return result;
}

}  // namespace

CommodityEditPage::CommodityEditPage(QString commodityId, std::shared_ptr<WarehouseController> controller,
                                     std::shared_ptr<LedgerController> ledger, QWidget *parent)
    : Page(parent), m_commodityId(std::move(commodityId)), m_controller(std::move(controller)),
      m_ledger(std::move(ledger)) {
    setObjectName(QStringLiteral("commodityEditPage"));
    // The form opens with the current record's texts.
    const auto opened = commodity();
    // A copy that serves only to fill the widgets. If the id is not in the ledger, a default
    // Commodity stands in, and the form opens with its default values.
    const Commodity shown = opened ? *opened : Commodity();
    // Two copies with different roles: m_storedImage stays as it is so that a removed pick can be
    // undone, while m_keptImageName follows the user's choice and is what submit sends.
    m_storedImage = shown.imageId;
    m_keptImageName = shown.imageId;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *appBar = new AppBar(QStringLiteral("ویرایش  (") + shown.name + QLatin1Char(')'), this);
    appBar->addBackButton();
    outer->addWidget(appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 24, 14, 14);
    layout->setSpacing(16);

    m_image = new ImageAttachmentField(QStringLiteral("تغییر عکس"), false, body);
    m_image->setAttachedImage(shown.imageId, shown.imageType);
    m_image->setStoredImageRemovable(false);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    // Picking and removing keep at most one of the two image values set. With "a" stored, picking
    // "b" gives new "b" and kept none; removing the pick gives new none and kept "a" again.
    connect(m_image, &ImageAttachmentField::imagePicked, this, [this](const QString &file) {
        m_newImage = file;
        m_keptImageName.reset();
    });
    // Only a picked image can be removed: the stored one is shown again.
    connect(m_image, &ImageAttachmentField::imageRemoved, this, [this] {
        m_newImage.reset();
        m_keptImageName = m_storedImage;
    });

    // The limits hold for typing; a stored text longer than them is kept.
    m_name = field(QStringLiteral("نام"), QStringLiteral("نام"), QStringLiteral("name"), 36, body);
    m_name->setText(shown.name);
    layout->addWidget(m_name);
    m_unit = field(QStringLiteral("واحد"), QStringLiteral("واحد"), QStringLiteral("unit"), 36, body);
    m_unit->setText(shown.unit);
    layout->addWidget(m_unit);
    layout->addWidget(plainLabel(QStringLiteral("شرح"), body));
    m_description = new LimitedTextEdit(2, 88, body);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(QStringLiteral("شرح (اختیاری)"));
    m_description->setText(shown.description);
    layout->addWidget(m_description);
    m_sellPrice = new MoneyField(BookCurrency::toman, QStringLiteral("قیمت فروش"), QString(), body);
    m_sellPrice->setObjectName(QStringLiteral("sellPrice"));
    m_sellPrice->setSuffix(QStringLiteral("تومان"));
    m_sellPrice->setAmount(shown.sellPrice);
    layout->addWidget(m_sellPrice);

    m_submit = new RaisedButton(QStringLiteral("ذخیره  تغییرات"), body);
    m_submit->setObjectName(QStringLiteral("saveCommodity"));
    layout->addWidget(m_submit);
    m_spinner = new CircularProgress(body);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    m_guard.watch(m_submit);
    // The spinner takes the button's place while a request is out, as a hidden widget uses no room
    // in the layout.
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_submit->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_submit, &QPushButton::clicked, this, &CommodityEditPage::submit);
    // The cast gives the braced list a single element type, which its deduction needs. The
    // description is left out, so Return in it is not connected to submit.
    for (OutlinedTextField *edit : {m_name, m_unit, static_cast<OutlinedTextField *>(m_sellPrice)})
        connect(edit->lineEdit(), &QLineEdit::returnPressed, this, &CommodityEditPage::submit);
    // Comes after the widgets are built, since the busy handling and onState rely on them.
    m_controller->listen(this, [this](const WarehouseController::StatePtr &state) { onState(state); });
    // The page closes when its commodity leaves the current record (a
    // delete, a refresh without it, a logout).
    if (m_ledger)
        m_ledger->listen(this, [this](const LedgerController::StatePtr &) {
            // A page that is not shown is left open here; submit makes the same check and closes
            // it on the next press.
            if (!commodity() && isShown())
                if (Navigator *nav = navigator())
                    nav->popPage(this);
        });
}

// Searches anew on each call, so the result may differ between calls and may be null; callers test
// it before use.
std::shared_ptr<Commodity> CommodityEditPage::commodity() const {
    return ledgerlookup::commodity(m_ledger.get(), m_commodityId);
}

CommodityEditPage::~CommodityEditPage() = default;

void CommodityEditPage::submit() {
    if (!isShown())
        return;
    // The lookup comes before the guard begins, so leaving early for a missing record cannot
    // strand the form in its busy state.
    const auto current = commodity();
    if (!current) {
        if (Navigator *nav = navigator())
            nav->popPage(this);
        return;
    }
    // With a ledger the request is made for its record; without one, it is made for no particular
    // book.
    const LedgerRequest request = m_ledger ? m_ledger->recordRequest() : LedgerRequest::forBook(nullptr, nullptr);
    // Must precede add: onState recognises the answer by the id the guard took here, even if it
    // arrives during the call.
    if (!m_guard.begin(request.id))
        return;
    // The current record travels with the texts, and the two image values say whether a new file
    // was picked or the stored image stays.
    m_controller->add<WarehouseCommodityEditEvent>(m_name->text(), m_unit->text(), m_description->text(),
                                                   m_sellPrice->text(), current, m_newImage, m_keptImageName,
                                                   request);
}

void CommodityEditPage::onState(const WarehouseController::StatePtr &state) {
    // Only the answer to this form's own request frees it.
    if (const auto *invalid = stateAs<WarehouseCommodityEditInvalidState>(state)) {
        // endFor both compares the id and frees the form, so an answer to another request leaves
        // this one busy.
        if (!m_guard.endFor(invalid->request.id))
            return;
        if (isShown())
            showMySnackbar({invalid->message, this, MySnackbarType::error});
        return;
    }
    if (const auto *unchanged = stateAs<WarehouseCommodityUnchangedState>(state)) {
        if (!m_guard.endFor(unchanged->request.id))
            return;
        // Popping instead of finishing closes the page with no result, so the opener can tell that
        // nothing was edited.
        if (Navigator *nav = navigator())
            nav->popPage(this);
        return;
    }
    if (const auto *edited = stateAs<WarehouseCommodityEditedState>(state)) {
        // Compares without freeing: after a success the form stays busy while it closes, so it
        // cannot be sent twice. Only the failure branch ends the guard, and the texts stay for
        // another try.
        if (!m_guard.isFor(edited->request.id))
            return;
        if (edited->result.isFailure()) {
            m_guard.end();
            if (isShown())
                showMySnackbar({edited->result.error(), this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("با موفقیت ذخیره شد"), this, MySnackbarType::success});
        if (Navigator *nav = navigator())
            nav->finish(this, edited->result.value());
    }
}
