/*
 * Pushes a party's page onto the navigator found from the asking widget, and does nothing when
 * that widget, its navigator or the party is null.
 */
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
    // A deletion's answer reaches the ledger through the party controller.
    navigator->push(new AccountPartyPage(party, ledger, isNew));
}
