/*
 * Fills an invoice page from a saved transaction and turns the user's changes into one
 * TransactionEditEvent. The constructor rebuilds the lines from the stored stock movements and
 * takes each commodity in use out of the pickable list before the page is built. Later reads go
 * through transaction(), which prefers the ledger's record to the copy in the request, and callers
 * fall back to that copy when the lookup gives null. The answer to a save comes back as a
 * controller state and is matched by request id.
 */
#include "warehouse/InvoiceEditPage.h"

#include "core/records/FindById.h"
#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "ui/LimitedTextEdit.h"
#include "warehouse/CommodityPickerSheet.h"

#include <QPointer>

namespace {

std::shared_ptr<BookTransaction> orEmpty(std::shared_ptr<BookTransaction> transaction) {
    return transaction ? std::move(transaction) : std::make_shared<BookTransaction>();
}

}  // namespace

// The base class is initialised before m_request, so Setup reads `request` before the last
// initialiser moves it away. The transaction can still be null at that point, hence the fallback
// to outcome.
InvoiceEditPage::InvoiceEditPage(InvoiceEditRequest request, std::shared_ptr<InvoiceController> invoice,
                                 QWidget *parent)
    : InvoicePage(Setup{QStringLiteral("ویرایش ") +
                            invoiceTitle(request.transaction ? request.transaction->ioType : BookTransActionType::outcome,
                                         request.party ? request.party->name : QString()),
                        QStringLiteral("ثبت تغییرات"),
                        request.transaction ? request.transaction->ioType : BookTransActionType::outcome,
                        request.currency, request.party, request.transactions, std::move(invoice), true,
                        request.ledger, request.request},
                  parent),
      m_request(std::move(request)) {
    setObjectName(QStringLiteral("invoiceEditPage"));
    m_request.transaction = orEmpty(m_request.transaction);
    // Must be set before the first call of transaction(), which looks the invoice up by this id.
    m_transactionId = m_request.transaction->id;
    // `opened` keeps the ledger's object alive for as long as the reference below is in use.
    const auto opened = transaction();
    const BookTransaction &transaction = opened ? *opened : *m_request.transaction;

    m_available = m_request.commodities;
    for (const auto &movement : transaction.commodities) {
        if (!movement)
            continue;
        m_items.push_back(invoiceLineFromMovement(*movement, m_request.commodities));
        takeFromAvailable(m_available, movement->commodity);
    }
    build(transaction.date.value_or(QDateTime()));
    descriptionField()->setText(transaction.description.value_or(QString()));
}

InvoiceEditPage::~InvoiceEditPage() = default;

// Looks the invoice up again on each call while the ledger has a user, so a record replaced in the
// ledger is picked up. The result can be null, and callers must handle that.
std::shared_ptr<BookTransaction> InvoiceEditPage::transaction() const {
    if (m_ledger && m_ledger->user())
        return ledgerlookup::transaction(m_ledger.get(), m_transactionId);
    return m_request.transaction;
}

// Works from the saved invoice and not from m_items, so edits to the lines don't enter here.
InvoiceBalanceLine InvoiceEditPage::balanceLine() const {
    const auto current = party();
    const auto invoice = transaction();
    return balanceLineBefore(current ? *current : AccountParty(), invoice ? *invoice : *m_request.transaction,
                             m_currency);
}

void InvoiceEditPage::openPicker() {
    QPointer<InvoiceEditPage> self(this);
    // The picker gets a function instead of a list, so it reads m_available as it stands when it
    // asks. The QPointer makes that function return an empty list once the page is gone.
    auto *picker = new CommodityPickerSheet(
        this, [self] { return self ? self->m_available : CommodityList{}; }, nullptr);
    connect(picker, &CommodityPickerSheet::picked, this,
            [this](const std::shared_ptr<Commodity> &commodity) { openItemSheet(commodity); });
    picker->open();
}

// Searches the commodities the request came with, not m_available, because a commodity used on a
// line has been taken out of the latter.
bool InvoiceEditPage::returnsToPicker(const InvoiceItem &item) const {
    // A stand-in for a deleted commodity never becomes pickable.
    return item.commodity && findById(m_request.commodities, item.commodity->id) != nullptr;
}

std::optional<qint64> InvoiceEditPage::countedCostRial() const {
    const auto invoice = transaction();
    return (invoice ? invoice : m_request.transaction)->cost;
}

void InvoiceEditPage::sendSave(const LedgerRequest &request) {
    auto event = std::make_shared<TransactionEditEvent>();
    event->request = request;
    event->transactionId = m_transactionId;
    // Lines left as they were send the cost the invoice was read with, as
    // stored in Rial (a Toman total cannot hold a Rial remainder).
    const auto invoice = transaction();
    const BookTransaction &read = invoice ? *invoice : *m_request.transaction;
    if (m_itemsChanged) {
        event->amountText = QString::number(total());
    } else {
        // Only the event's copy of the request changes its currency. A cost of 12345 Rial is
        // 1234.5 Toman, so sending it as whole Toman would alter an invoice whose lines nobody
        // touched.
        event->request.currency = BookCurrency::rial;
        event->amountText = QString::number(read.cost);
    }
    event->partyId = partyId();
    event->direction = m_setup.direction;
    event->items = m_items;
    event->description = descriptionField()->text();
    event->date = dateTime();
    event->imageFile = m_imageFile;
    m_transactions->add(std::move(event));
}

// Reacts only to an edit result that answers this page's own save; other states pass by without
// effect.
void InvoiceEditPage::onOwnTransactionState(const TransactionController::StatePtr &state) {
    const auto *edited = stateAs<TransactionEditedState>(state);
    if (!edited || !answersSave(edited->request.id))
        return;
    if (edited->result.isFailure()) {
        // Ends the save before asking whether the page is shown, so a hidden page also leaves its
        // saving state; only the message depends on being visible.
        endSave();
        if (isShown())
            showFailure(edited->result.error());
        return;
    }
    onSaved(edited->result.value());
}
