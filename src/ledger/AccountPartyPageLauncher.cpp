#include "ledger/AccountPartyPageLauncher.h"

#include "core/records/AccountParty.h"
#include "home/data/LedgerController.h"
#include "ledger/AccountPartyPage.h"
#include "ui/Navigator.h"

void openAccountPartyPage(QWidget *from, std::shared_ptr<AccountParty> party, bool isNew,
                          std::shared_ptr<LedgerController> ledger) {
    Navigator *navigator = from ? Navigator::of(from) : nullptr;
    if (!navigator || !party)
        return;
    auto *page = new AccountPartyPage(party, ledger, isNew);
    // The deleted party, when the page closes with one: it leaves the book
    // and record the page was opened for.
    const LedgerRequest request = ledger ? ledger->request(party->id) : LedgerRequest();
    navigator->push(page, nullptr, [ledger, request](const std::shared_ptr<AccountParty> &deleted) {
        if (ledger)
            ledger->add<LedgerAccountPartyDeletedEvent>(deleted, request);
    });
}
