#include "warehouse/CommodityEditPage.h"

#include "core/format/TypedNumber.h"
#include "ui/AppBar.h"
#include "ui/CircularProgress.h"
#include "ui/ImageAttachmentField.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/TypedNumberField.h"
#include "ui/TypingLimit.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

OutlinedTextField *field(const QString &label, const QString &hint, const QString &name, int limit, QWidget *parent) {
    auto *result = new OutlinedTextField(label, hint, parent);
    result->setObjectName(name);
    setTypingLimit(result->lineEdit(), limit);
    return result;
}

}  // namespace

CommodityEditPage::CommodityEditPage(std::shared_ptr<Commodity> commodity,
                                     std::shared_ptr<WarehouseController> controller, QWidget *parent)
    : Page(parent), m_commodity(commodity ? std::move(commodity) : std::make_shared<Commodity>()),
      m_controller(std::move(controller)), m_keptImageName(m_commodity->imageId) {
    setObjectName(QStringLiteral("commodityEditPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *appBar = new AppBar(QStringLiteral("ویرایش  (") + m_commodity->name + QLatin1Char(')'), this);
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
    m_image->setAttachedImage(m_commodity->imageId, m_commodity->imageType);
    m_image->setStoredImageRemovable(false);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    connect(m_image, &ImageAttachmentField::imagePicked, this, [this](const QString &file) {
        m_newImage = file;
        m_keptImageName.reset();
    });
    // Only a picked image can be removed: the stored one is shown again.
    connect(m_image, &ImageAttachmentField::imageRemoved, this, [this] {
        m_newImage.reset();
        m_keptImageName = m_commodity->imageId;
    });

    // The limits hold for typing; a stored text longer than them is kept.
    m_name = field(QStringLiteral("نام"), QStringLiteral("نام"), QStringLiteral("name"), 36, body);
    m_name->setText(m_commodity->name);
    layout->addWidget(m_name);
    m_unit = field(QStringLiteral("واحد"), QStringLiteral("واحد"), QStringLiteral("unit"), 36, body);
    m_unit->setText(m_commodity->unit);
    layout->addWidget(m_unit);
    m_description = field(QStringLiteral("شرح"), QStringLiteral("شرح (اختیاری)"), QStringLiteral("description"), 88, body);
    m_description->setText(m_commodity->description);
    layout->addWidget(m_description);
    m_sellPrice = field(QStringLiteral("قیمت فروش"), QString(), QStringLiteral("sellPrice"), 16, body);
    m_sellPrice->setSuffix(QStringLiteral("تومان"));
    m_sellPrice->setText(formatTypedPrice(QString::number(m_commodity->sellPrice)));
    usePriceFormatting(m_sellPrice->lineEdit());
    layout->addWidget(m_sellPrice);

    m_submit = new RaisedButton(QStringLiteral("ذخیره  تغییرات"), body);
    m_submit->setObjectName(QStringLiteral("saveCommodity"));
    layout->addWidget(m_submit);
    m_spinner = new CircularProgress(body);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(m_submit, &QPushButton::clicked, this, &CommodityEditPage::submit);
    for (OutlinedTextField *edit : {m_name, m_unit, m_description, m_sellPrice})
        connect(edit->lineEdit(), &QLineEdit::returnPressed, this, &CommodityEditPage::submit);
    m_controller->listen(this, [this](const WarehouseController::StatePtr &state) { onState(state); });
}

CommodityEditPage::~CommodityEditPage() = default;

void CommodityEditPage::submit() {
    if (!isShown() || stateAs<WarehouseLoadingState>(m_controller->state()))
        return;
    m_sent = true;
    m_controller->add<WarehouseCommodityEditEvent>(m_name->text(), m_unit->text(), m_description->text(),
                                                   m_sellPrice->text(), m_commodity, m_newImage, m_keptImageName);
}

void CommodityEditPage::onState(const WarehouseController::StatePtr &state) {
    const bool busy = stateAs<WarehouseLoadingState>(state) != nullptr;
    m_submit->setVisible(!busy);
    m_spinner->setVisible(busy);
    if (busy || !isShown() || !m_sent)
        return;
    if (const auto *invalid = stateAs<WarehouseCommodityEditInvalidState>(state)) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
        return;
    }
    if (stateAs<WarehouseCommodityUnchangedState>(state)) {
        if (Navigator *nav = navigator())
            nav->popPage(this);
        return;
    }
    if (const auto *edited = stateAs<WarehouseCommodityEditedState>(state)) {
        if (edited->result.isFailure()) {
            showMySnackbar({edited->result.error(), this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("با موفقیت ذخیره شد"), this, MySnackbarType::success});
        if (Navigator *nav = navigator())
            nav->finish(this, edited->result.value());
    }
}
