#include "ledger/AccountPartyPageLauncher.h"

#include "core/records/AccountParty.h"
#include "home/data/LedgerController.h"
#include "ledger/AccountPartyPage.h"
#include "ui/Navigator.h"

void openAccountPartyPage(QWidget *from, std::shared_ptr<AccountParty> party, bool isNew, std::shared_ptr<User> user,
                          std::shared_ptr<LedgerController> ledger) {
    Navigator *navigator = from ? Navigator::of(from) : nullptr;
    if (!navigator || !party)
        return;
    Page *page = new AccountPartyPage(party, user, ledger, isNew);
    navigator->push(page, from, [user, ledger](const std::any &result) {
        if (!ledger)
            return;
        std::shared_ptr<AccountParty> deleted;
        if (const auto *closedWith = std::any_cast<std::shared_ptr<AccountParty>>(&result))
            deleted = *closedWith;
        ledger->add<LedgerAccountPartyDeletedEvent>(deleted, user);
    });
}
