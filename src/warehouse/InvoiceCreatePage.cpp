/*
 * Fills in the invoice page for a new invoice. Lines are picked from the page's own copies of the
 * commodities, through a picker that can also lead to creating one, which then joins those copies.
 * The notification box and the save both work by question and answer: an event goes to the
 * transaction controller, and onOwnTransactionState() changes the page when the answer arrives.
 * The warehouse controller is closed along with the page.
 */
#include "warehouse/InvoiceCreatePage.h"

#include "ui/LimitedTextEdit.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "warehouse/CommodityCreatePage.h"
#include "warehouse/CommodityPickerSheet.h"

#include <QCheckBox>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The copies are new objects, so assigning to a member of one leaves the caller's object as it
// was. Null entries are dropped, and the order is kept.
CommodityList copies(const CommodityList &commodities) {
    CommodityList copied;
    copied.reserve(commodities.size());
    for (const auto &commodity : commodities)
        if (commodity)
            copied.push_back(std::make_shared<Commodity>(*commodity));
    return copied;
}

}  // namespace

// The base is initialised before the members, so Setup reads the request's fields while they are
// still intact; only afterwards is the request moved into m_request.
InvoiceCreatePage::InvoiceCreatePage(InvoiceCreateRequest request, std::shared_ptr<InvoiceController> invoice,
                                     std::shared_ptr<WarehouseController> warehouse, QWidget *parent)
    : InvoicePage(Setup{invoiceTitle(request.direction, request.party ? request.party->name : QString()),
                        QStringLiteral("ثبت فاکتور"), request.direction, request.currency, request.party,
                        request.transactions, std::move(invoice), false, request.ledger, request.request},
                  parent),
      m_request(std::move(request)), m_warehouse(std::move(warehouse)) {
    setObjectName(QStringLiteral("invoiceCreatePage"));
    if (!m_warehouse)
        m_warehouse = makeController<WarehouseController>();
    // Read from m_request, because the parameter has been moved from by now.
    m_available = copies(m_request.commodities);
    build(QDateTime::currentDateTime());

    m_smsBox = new QCheckBox(QStringLiteral("ارسال پیامک اطلاع رسانی"));
    m_smsBox->setObjectName(QStringLiteral("smsBox"));
    m_smsBox->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 22px; height: 22px; }"));
    cardLayout()->addWidget(m_smsBox);
    // The box never flips by itself: every tap asks, the answer flips it.
    connect(m_smsBox, &QCheckBox::clicked, this, [this] {
        // Qt has already toggled the box when clicked arrives, so this puts it back to the last
        // confirmed value. setChecked() doesn't emit clicked, so the handler isn't entered again.
        m_smsBox->setChecked(m_sendSms);
        const auto current = party();
        if (!isSaving() && !m_saved && m_transactions && current)
            m_transactions->add<TransactionSmsCheckEvent>(current->phoneNumber);
    });
    // The page's own warehouse controller closes with it.
    connect(this, &Page::removed, this, [warehouse = m_warehouse] { warehouse->close(); });
    // Covers a page that is destroyed without having been removed. QObject emits destroyed after
    // this class's members are gone, which is why the lambda holds its own pointer instead of
    // reading m_warehouse.
    connect(this, &QObject::destroyed, [warehouse = m_warehouse] { warehouse->close(); });
}

InvoiceCreatePage::~InvoiceCreatePage() = default;

InvoiceBalanceLine InvoiceCreatePage::balanceLine() const {
    const auto current = party();
    return partyBalanceLine(current ? *current : AccountParty(), m_currency);
}

void InvoiceCreatePage::openPicker() {
    // The picker calls back for the list each time it rebuilds; once the page is gone it gets an
    // empty one.
    QPointer<InvoiceCreatePage> self(this);
    auto *picker = new CommodityPickerSheet(
        this, [self] { return self ? self->m_available : CommodityList{}; }, m_warehouse);
    connect(picker, &CommodityPickerSheet::picked, this,
            [this](const std::shared_ptr<Commodity> &commodity) { openItemSheet(commodity); });
    connect(picker, &CommodityPickerSheet::newCommodityRequested, this, &InvoiceCreatePage::openNewCommodity);
    picker->open();
}

void InvoiceCreatePage::openNewCommodity() {
    Navigator *nav = navigator();
    if (!nav || !isShown())
        return;
    QPointer<InvoiceCreatePage> self(this);
    // The page's warehouse controller hands the new commodity to the ledger
    // (also when this page is gone by then); the picker takes a copy.
    nav->push(new CommodityCreatePage(m_warehouse), nullptr,
              [self](const std::shared_ptr<Commodity> &created) {
                  // A null result leaves the list as it is.
                  if (!created)
                      return;
                  // Inserted at the front, so the next picker without a search offers the new
                  // commodity first.
                  if (self && self->isShown())
                      self->m_available.insert(self->m_available.begin(), std::make_shared<Commodity>(*created));
              });
}

void InvoiceCreatePage::sendSave(const LedgerRequest &request) {
    auto event = std::make_shared<TransactionAddEvent>();
    // The id in this request is what answersSave() is later asked about when the answer arrives.
    event->request = request;
    event->amountText = QString::number(total());
    event->partyId = partyId();
    event->direction = m_setup.direction;
    event->items = m_items;
    event->description = descriptionField()->text();
    // A page without a date saves with the moment of sending.
    event->date = dateTime().value_or(QDateTime::currentDateTime());
    event->imageFile = m_imageFile;
    event->sendNotificationSms = m_sendSms;
    m_transactions->add(std::move(event));
}

void InvoiceCreatePage::onOwnTransactionState(const TransactionController::StatePtr &state) {
    if (stateAs<TransactionSmsAvailableState>(state)) {
        // The only place where the choice changes: from off, a tap asks and this answer turns it
        // on; the next tap asks again and turns it off.
        m_sendSms = !m_sendSms;
        m_smsBox->setChecked(m_sendSms);
    } else if (const auto *unavailable = stateAs<TransactionSmsUnavailableState>(state)) {
        // The choice stays as it was, and the box is set to match it.
        m_smsBox->setChecked(m_sendSms);
        if (isShown())
            showMySnackbar({unavailable->message, this, MySnackbarType::info});
    } else if (const auto *added = stateAs<TransactionAddedState>(state)) {
        if (!answersSave(added->request.id))
            return;
        if (added->result.isFailure()) {
            // The save is ended even when the page isn't shown; only the message depends on that.
            endSave();
            if (isShown())
                showFailure(added->result.error());
            return;
        }
        onSaved(added->result.value());
    }
}
