/*
 * Turns taps on the page into controller events, sheets, dialogs and pushed pages; none of these
 * methods changes the ledger itself. Each action reads the party, book and user afresh, so an open
 * page acts on current records. Pages that record something get the transaction controller and a
 * request naming the party's book. Buying or selling without commodities can run as a chain: the
 * dialog leads to the commodity page, whose result goes to the party controller as an invoice
 * request. Callbacks that outlive a call hold the page through a QPointer and do nothing once it
 * is destroyed.
 */
#include "ledger/AccountPartyPage.h"

#include "home/EntryPoints.h"
#include "ledger/NoteAddSheet.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/ReportRangeSheet.h"
#include "ledger/TransactionAddPage.h"
#include "ledger/TransactionDetailSheet.h"
#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/PhoneLinkAction.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/QuestionDialogs.h"
#include "ui/pdf/PdfSaveDialog.h"

#include <algorithm>

// What the page's tiles, buttons and rows do.

void AccountPartyPage::runAction(AccountPartyActionType type) {
    // Call and message only post the phone number to the party controller; the phone link itself
    // is opened in launchPhoneLink.
    switch (type) {
    case AccountPartyActionType::call:
        m_partyController->add<AccountPartyCallEvent>(shownParty().phoneNumber);
        break;
    case AccountPartyActionType::message:
        m_partyController->add<AccountPartySmsEvent>(shownParty().phoneNumber);
        break;
    case AccountPartyActionType::note:
        setOpenSheet(openNoteAddSheet(this, m_partyId, m_partyController));
        break;
    case AccountPartyActionType::report: {
        // This check comes before defaultReportRange because an empty list has no oldest or newest
        // amount to build a range from.
        if (m_transactions.empty()) {
            showMySnackbar({QStringLiteral("هنوز مبلغ یا فاکتوری ثبت نشده است"), this, MySnackbarType::info});
            break;
        }
        // The sheet opens on the range from the oldest amount to the newest,
        // whatever order the list came in.
        const auto range = defaultReportRange(m_transactions);
        QPointer<AccountPartyPage> self(this);
        setOpenSheet(openReportRangeSheet(this, shownParty().name, range.first, range.second,
                                          [self](QDateTime from, QDateTime to) {
                                              // The amounts and the party are read when the range
                                              // is confirmed, not when the sheet opens. An amount
                                              // added meanwhile is passed along, though the range
                                              // first offered was computed without it.
                                              if (self)
                                                  self->m_partyController->add<AccountPartyReportEvent>(
                                                      self->m_transactions, self->party(), from, to);
                                          }));
        break;
    }
    }
}

void AccountPartyPage::openTransaction(int row) {
    const auto transaction = m_model->transactionAt(row);
    // A row that yields no transaction is ignored, so no sheet opens with an empty transaction.
    if (!transaction)
        return;
    TransactionDetailArgs args;
    args.party = party();
    args.transaction = transaction;
    args.user = ledgerlookup::currentUser(m_ledger.get());
    args.controller = m_transactionController;
    args.ledger = m_ledger;
    setOpenSheet(openTransactionDetailSheet(this, std::move(args)));
}

void AccountPartyPage::openAddPage(BookTransActionType direction) {
    Navigator *nav = navigator();
    // The order matters: closeWhenGone can close the page, so it runs last, only when the page is
    // showing and has a navigator. Once it returns false, the party and book can be read for the
    // arguments below.
    if (!nav || !isShown() || closeWhenGone())
        return;
    TransactionAddArgs args;
    args.party = party();
    args.direction = direction;
    args.book = ledgerlookup::currentBook(m_ledger.get(), m_bookId);
    args.banks = shownUser().bankList;
    // Made for this party of this page's book and record: the answer goes
    // there whatever is current when it comes.
    const LedgerRequest request = partyRequest();
    args.request = request;
    // The transaction controller hands the answer to the ledger, also after
    // the add page was left.
    nav->push(new TransactionAddPage(std::move(args), m_transactionController));
}

void AccountPartyPage::openInvoicePage(BookTransActionType direction) {
    Navigator *nav = navigator();
    const auto &createPage = entryPoints().invoiceCreatePage;
    if (!nav || !createPage || !isShown() || closeWhenGone())
        return;
    InvoiceCreateRequest request;
    request.party = party();
    request.user = ledgerlookup::currentUser(m_ledger.get());
    request.direction = direction;
    request.currency = shownBook().bookCurrency;
    // A user without a warehouse gets an empty commodity list, not a null dereference.
    request.commodities = shownUser().wareHouse ? shownUser().wareHouse->commodities : CommodityList{};
    request.transactions = m_transactionController;
    request.ledger = m_ledger;
    request.request = partyRequest();
    const TypedPage<std::shared_ptr<BookTransaction>> page = createPage(std::move(request));
    if (!page)
        return;
    // The transaction controller hands the answer to the ledger.
    nav->push(page, nullptr, [](const std::shared_ptr<BookTransaction> &) {});
}

void AccountPartyPage::askDelete() {
    QPointer<AccountPartyPage> self(this);
    showConfirmDialog(shownParty().name, this, QStringLiteral("حذف شود؟"), [] {}, [self] {
        // The request is built on confirmation, while the id stays that of the page's party even
        // if its record was replaced while the dialog was open.
        if (self)
            self->m_partyController->add<AccountPartyDeleteEvent>(self->m_partyId, self->partyRequest());
    });
}

void AccountPartyPage::launchPhoneLink(bool call) {
    // The number is looked up at launch, so an edit made since the tap is used.
    openPhoneLink(call ? phonelink::Kind::call : phonelink::Kind::message, shownParty().phoneNumber, this);
}

void AccountPartyPage::offerPdf(const QString &file, const QString &name) {
    savePdfFile(this, file, name);
}

void AccountPartyPage::showNoCommodityDialog(BookTransActionType direction) {
    auto *dialog = new PlatformAlertDialog(this);
    dialog->setObjectName(QStringLiteral("noCommodityDialog"));
    dialog->setTitleIcon(materialPixmap(0xe88e, 44, appTheme().systemBlue));
    dialog->setMessage(QStringLiteral("برای ثبت خرید و فروش کالا \n ابتدا کالا را به انبار اضافه کنید."),
                       appTheme().fontOf(14, 500));
    QPointer<AccountPartyPage> self(this);
    // The direction is captured so that the choice between buying and selling survives the detour
    // through the commodity page.
    dialog->addAction(QStringLiteral("خواندم"), AlertActionRole::defaultAction, [self, direction] {
        if (self)
            self->openCommodityCreatePage(direction);
    });
    dialog->open();
}

void AccountPartyPage::openCommodityCreatePage(BookTransActionType direction) {
    Navigator *nav = navigator();
    const auto &createPage = entryPoints().commodityCreatePage;
    if (!nav || !createPage || !isShown())
        return;
    const TypedPage<std::shared_ptr<Commodity>> page = createPage();
    if (!page)
        return;
    QPointer<AccountPartyPage> self(this);
    // The commodity's controller hands the answer to the ledger.
    nav->push(page, nullptr, [self, direction](const std::shared_ptr<Commodity> &created) {
        // Leaving the commodity page without creating anything ends the chain here, and no invoice
        // is requested.
        if (!created || !self || !self->isShown())
            return;
        // The ledger takes the commodity on a later turn: the request holds
        // it already, so the invoice page opens.
        CommodityList commodities =
            self->shownUser().wareHouse ? self->shownUser().wareHouse->commodities : CommodityList{};
        // This works on a copy, so the ledger's own list stays untouched. With A and B in stock
        // and C just created, the request carries C, A, B; if the ledger already holds C, the id
        // match prevents a second entry. Null entries are skipped in the comparison.
        if (std::none_of(commodities.begin(), commodities.end(),
                         [&](const auto &c) { return c && c->id == created->id; }))
            commodities.insert(commodities.begin(), created);
        self->m_partyController->add<AccountPartyInvoiceRequestEvent>(std::move(commodities), direction);
    });
}
