#include "warehouse/WarehouseIOSheet.h"

#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/RoundedPanel.h"
#include "ui/TypedNumberField.h"
#include "ui/TypingLimit.h"
#include "warehouse/WarehouseTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

WarehouseIOSheet::WarehouseIOSheet(QWidget *context, std::shared_ptr<WarehouseController> controller,
                                   std::shared_ptr<Commodity> commodity, WarehouseIOType type)
    : BottomSheet(context), m_controller(std::move(controller)),
      m_commodity(commodity ? std::move(commodity) : std::make_shared<Commodity>()), m_type(type) {
    setObjectName(QStringLiteral("warehouseIOSheet"));
    const AppTheme &theme = appTheme();
    const bool in = type == WarehouseIOType::income;

    auto *header = new RoundedPanel(panel());
    header->setBackground(warehouseIOColor(type));
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 16, 16, 16);
    auto *title = new QLabel((in ? QStringLiteral("ورود") : QStringLiteral("خروج")) + QStringLiteral("  ") +
                                 m_commodity->name,
                             header);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme.fontOf(16, 700));
    title->setStyleSheet(QStringLiteral("color: white;"));
    title->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(title);
    bodyLayout()->addWidget(header);

    auto *form = new QWidget(panel());
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    m_quantity = new OutlinedTextField(QStringLiteral("مقدار"), QString(), form);
    m_quantity->setObjectName(QStringLiteral("quantity"));
    m_quantity->setSuffix(m_commodity->unit);
    setTypingLimit(m_quantity->lineEdit(), 11);
    useQuantityFormatting(m_quantity->lineEdit());
    m_quantity->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(m_quantity);
    m_price = new OutlinedTextField(QStringLiteral("قیمت"), QString(), form);
    m_price->setObjectName(QStringLiteral("price"));
    m_price->setSuffix(QStringLiteral("تومان"));
    setTypingLimit(m_price->lineEdit(), 16);
    usePriceFormatting(m_price->lineEdit());
    m_price->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(m_price);
    m_description = new OutlinedTextField(QStringLiteral("شرح"), QStringLiteral("شرح (اختیاری)"), form);
    m_description->setObjectName(QStringLiteral("description"));
    setTypingLimit(m_description->lineEdit(), 88);
    layout->addWidget(m_description);

    m_submit = new RaisedButton(QStringLiteral("ثبت"), form);
    m_submit->setObjectName(QStringLiteral("submitMovement"));
    layout->addWidget(m_submit);
    m_spinner = new CircularProgress(form);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    bodyLayout()->addWidget(form);

    connect(m_submit, &QPushButton::clicked, this, &WarehouseIOSheet::submit);
    for (OutlinedTextField *field : {m_quantity, m_price, m_description})
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, &WarehouseIOSheet::submit);
    m_controller->listen(this, [this](const WarehouseController::StatePtr &state) { onState(state); });
}

void WarehouseIOSheet::focusQuantity() {
    m_quantity->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void WarehouseIOSheet::submit() {
    // Nothing more is sent while the controller is busy.
    if (!isOpen() || stateAs<WarehouseLoadingState>(m_controller->state()))
        return;
    m_sent = true;
    m_controller->add<WarehouseIOAddEvent>(m_quantity->text(), m_price->text(), m_description->text(), m_commodity,
                                           m_type);
}

void WarehouseIOSheet::onState(const WarehouseController::StatePtr &state) {
    const bool busy = stateAs<WarehouseLoadingState>(state) != nullptr;
    m_submit->setVisible(!busy);
    m_spinner->setVisible(busy);
    if (!isOpen() || !m_sent)
        return;
    if (const auto *invalid = stateAs<WarehouseIOInvalidState>(state)) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
        return;
    }
    if (const auto *added = stateAs<WarehouseIOAddedState>(state)) {
        if (added->result.isFailure()) {
            showMySnackbar({added->result.error(), this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), context() ? context() : this, MySnackbarType::success});
        close();
    }
}
