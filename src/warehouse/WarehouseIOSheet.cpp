/*
 * Shows the form for one manual stock entry or exit and sends it to the shared controller. A press
 * takes a request from the ledger, marks the guard busy with its id and adds the event; the answer
 * comes back through onState(), which frees the guard only for that same id. The typed texts go
 * out unread, and the controller checks them. The commodity is held by id and looked up when
 * needed, so it can be missing at any time.
 */
#include "warehouse/WarehouseIOSheet.h"

#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/FormLabels.h"
#include "ui/LimitedTextEdit.h"
#include "ui/MoneyField.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/RoundedPanel.h"
#include "ui/TypedNumberField.h"
#include "warehouse/WarehouseTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

WarehouseIOSheet::WarehouseIOSheet(QWidget *context, std::shared_ptr<WarehouseController> controller,
                                   std::shared_ptr<LedgerController> ledger, QString commodityId,
                                   WarehouseIOType type)
    : BottomSheet(context), m_controller(std::move(controller)), m_ledger(std::move(ledger)),
      m_commodityId(std::move(commodityId)), m_type(type) {
    setObjectName(QStringLiteral("warehouseIOSheet"));
    const AppTheme &theme = appTheme();
    const bool in = type == WarehouseIOType::income;
    // The commodity may be missing already; the sheet then opens with an empty name and unit, and
    // submit() looks again.
    const auto shown = commodity();
    const QString name = shown ? shown->name : QString();
    const QString unit = shown ? shown->unit : QString();

    auto *header = new RoundedPanel(panel());
    header->setBackground(warehouseIOColor(type));
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 16, 16, 16);
    auto *title = plainLabel((in ? QStringLiteral("ورود") : QStringLiteral("خروج")) + QStringLiteral("  ") + name,
                             theme.fontOf(16, 700), header, Qt::white);
    title->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(title);
    bodyLayout()->addWidget(header);

    auto *form = new QWidget(panel());
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    m_quantity = new OutlinedTextField(QStringLiteral("مقدار"), QString(), form);
    m_quantity->setObjectName(QStringLiteral("quantity"));
    m_quantity->setSuffix(unit);
    m_quantity->setMaxLength(11);
    useQuantityFormatting(m_quantity->lineEdit());
    m_quantity->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(m_quantity);
    m_price = new MoneyField(BookCurrency::toman, QStringLiteral("قیمت"), QString(), form);
    m_price->setObjectName(QStringLiteral("price"));
    m_price->setSuffix(QStringLiteral("تومان"));
    m_price->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(m_price);
    layout->addWidget(plainLabel(QStringLiteral("شرح"), form));
    m_description = new LimitedTextEdit(2, 88, form);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(QStringLiteral("شرح (اختیاری)"));
    layout->addWidget(m_description);

    m_submit = new RaisedButton(QStringLiteral("ثبت"), form);
    m_submit->setObjectName(QStringLiteral("submitMovement"));
    layout->addWidget(m_submit);
    m_spinner = new CircularProgress(form);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    bodyLayout()->addWidget(form);

    m_guard.watch(m_submit);
    // The button and the spinner swap places, so one of the two is shown at any time.
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_submit->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_submit, &QPushButton::clicked, this, &WarehouseIOSheet::submit);
    // The cast gives both entries of the list one type, which the loop over a braced list needs.
    // Enter in either field submits just as the button does.
    for (OutlinedTextField *field : {m_quantity, static_cast<OutlinedTextField *>(m_price)})
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, &WarehouseIOSheet::submit);
    // Listening starts last, when the widgets that the handler's outcome touches exist.
    m_controller->listen(this, [this](const WarehouseController::StatePtr &state) { onState(state); });
}

std::shared_ptr<Commodity> WarehouseIOSheet::commodity() const {
    // Looked up on each call instead of kept, so a press sends the commodity as the ledger has it
    // at that moment.
    return ledgerlookup::commodity(m_ledger.get(), m_commodityId);
}

void WarehouseIOSheet::focusQuantity() {
    m_quantity->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void WarehouseIOSheet::submit() {
    // Enter or a click can still arrive after the sheet has closed; it must not send a movement.
    if (!isOpen())
        return;
    const auto current = commodity();
    // The commodity left the record: nothing to send for it.
    if (!current) {
        close();
        return;
    }
    const LedgerRequest request = m_ledger ? m_ledger->recordRequest() : LedgerRequest::forBook(nullptr, nullptr);
    // Begun before the event is added, so the guard already knows the id when the answer comes.
    // When begin() refuses, the press is dropped and no second movement is sent.
    if (!m_guard.begin(request.id))
        return;
    m_controller->add<WarehouseIOAddEvent>(m_quantity->text(), m_price->text(), m_description->text(), current,
                                           m_type, request);
}

void WarehouseIOSheet::onState(const WarehouseController::StatePtr &state) {
    // Only the answer to this sheet's own request frees it.
    if (const auto *invalid = stateAs<WarehouseIOInvalidState>(state)) {
        // The guard is released before the sheet is tested for being open, so a closed sheet does
        // not stay busy.
        if (!m_guard.endFor(invalid->request.id))
            return;
        if (isOpen())
            showMySnackbar({invalid->message, this, MySnackbarType::error});
        return;
    }
    const auto *added = stateAs<WarehouseIOAddedState>(state);
    // The controller's states reach every listener, so an added movement may belong to another
    // form; its id then does not match and it is ignored.
    if (!added || !m_guard.endFor(added->request.id))
        return;
    if (!isOpen())
        return;
    // After a failure the sheet stays open with the typed values, ready for another press.
    if (added->result.isFailure()) {
        showMySnackbar({added->result.error(), this, MySnackbarType::error});
        return;
    }
    // Shown on the context where there is one, because this sheet is about to close.
    showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), context() ? context() : this, MySnackbarType::success});
    // Stays busy-free but closes: a further press finds the sheet closing.
    close();
}
