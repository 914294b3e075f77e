/*
 * Builds the sheet for one commodity's quantity and price and passes what was typed to the
 * InvoiceController. The texts aren't checked here: submit() sends them as they are, and the
 * controller's answer arrives in onState(), which shows a refusal or closes the sheet. m_waiting
 * links the two, blocking a second submission from the moment one is sent until a state comes
 * back.
 */
#include "warehouse/InvoiceItemDialog.h"

#include "core/storage/Preferences.h"
#include "ui/AppTheme.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/RoundedPanel.h"
#include "ui/TypedNumberField.h"
#include "ui/TypingLimit.h"
#include "warehouse/InvoicePageRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Applies to both the quantity and the price field.
constexpr int numberLimit = 16;

}  // namespace

InvoiceItemDialog::InvoiceItemDialog(QWidget *context, std::shared_ptr<const Commodity> commodity,
                                     BookTransActionType direction, BookCurrency currency,
                                     std::shared_ptr<InvoiceController> controller)
    : BottomSheet(context), m_commodity(std::move(commodity)), m_currency(currency),
      m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("invoiceItemSheet"));
    setMaxHeightFactor(1.0);
    const AppTheme &theme = appTheme();
    const Commodity empty;
    // With a null commodity the sheet shows an empty one's texts. The reference may point to the
    // local `empty`, so it must not be kept beyond the constructor, in a lambda for instance.
    const Commodity &commodityShown = m_commodity ? *m_commodity : empty;

    auto *header = new RoundedPanel(this);
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    header->setBackground(theme.seed);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 16, 16, 16);
    auto *name = new QLabel(commodityShown.name, header);
    name->setObjectName(QStringLiteral("commodityName"));
    // Shows the name literally; QLabel would otherwise detect and render markup inside it.
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    name->setFont(theme.fontOf(16, 700));
    name->setStyleSheet(QStringLiteral("color: white;"));
    headerLayout->addWidget(name);
    bodyLayout()->addWidget(header);

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    m_quantity = new OutlinedTextField(QStringLiteral("مقدار"), QStringLiteral("مقدار"), body);
    m_quantity->setObjectName(QStringLiteral("quantity"));
    m_quantity->setSuffix(commodityShown.unit);
    m_quantity->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setTypingLimit(m_quantity->lineEdit(), numberLimit);
    useQuantityFormatting(m_quantity->lineEdit());
    // The currency word serves as both part of the label and the suffix, so the user sees which
    // unit the price is read in.
    const QString word = currencyWord(currency);
    m_price = new OutlinedTextField(QStringLiteral("قیمت به ") + word, QStringLiteral("قیمت به ") + word, body);
    m_price->setObjectName(QStringLiteral("price"));
    m_price->setSuffix(word);
    m_price->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setTypingLimit(m_price->lineEdit(), numberLimit);
    // Reformatted like the quantity: a "." stays, and the controller
    // refuses a price with a fraction.
    useQuantityFormatting(m_price->lineEdit());
    m_price->setText(itemPricePrefill(commodityShown, direction, currency));
    m_add = new RaisedButton(QStringLiteral("افزودن"), body);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setMinimumHeight(48);
    layout->addWidget(m_quantity);
    layout->addWidget(m_price);
    layout->addWidget(m_add);
    bodyLayout()->addWidget(body);

    // The button and the Enter key in either field share submit(), so its checks cover all three
    // ways of sending.
    connect(m_add, &QPushButton::clicked, this, &InvoiceItemDialog::submit);
    connect(m_quantity->lineEdit(), &QLineEdit::returnPressed, this, &InvoiceItemDialog::submit);
    connect(m_price->lineEdit(), &QLineEdit::returnPressed, this, &InvoiceItemDialog::submit);
    // Without a controller nothing is listened to, and submit() returns at once.
    if (m_controller)
        m_controller->listen(this, [this](const InvoiceController::StatePtr &state) { onState(state); });
    // The quantity takes the typing once the sheet is up.
    QTimer::singleShot(0, m_quantity->lineEdit(), [edit = m_quantity->lineEdit()] { edit->setFocus(); });
}

InvoiceItemDialog::~InvoiceItemDialog() = default;

// Does nothing without a controller, on a sheet that isn't open, or while an earlier press is
// unanswered. This keeps a double click or a repeated Enter from adding the line twice.
void InvoiceItemDialog::submit() {
    if (!m_controller || !isOpen() || m_waiting)
        return;
    // One answer per press: nothing more is sent until it comes.
    m_waiting = true;
    // m_waiting has to be set before this call: if the answer came during it, onState() would
    // clear the flag first, and setting it afterwards would block the sheet for good.
    m_controller->add<InvoiceItemAddEvent>(m_quantity->text(), m_price->text(), m_commodity, m_currency);
}

// Clears m_waiting on any state, before the open check, so the button works again after a refusal.
void InvoiceItemDialog::onState(const InvoiceController::StatePtr &state) {
    m_waiting = false;
    if (!isOpen())
        return;
    // A refusal leaves both fields as they are, so the user can correct the text and press again.
    if (const auto *invalid = stateAs<InvoiceItemInvalidState>(state)) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
    } else if (const auto *added = stateAs<InvoiceItemAddedState>(state)) {
        // Compares the pointers, not the ids: the sheet closes only for a line that carries the
        // very object it sent.
        if (added->item.commodity == m_commodity)
            close();
    }
}
