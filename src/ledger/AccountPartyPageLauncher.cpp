#include "ledger/AccountPartyPageLauncher.h"

#include "core/records/AccountParty.h"
#include "home/data/LedgerController.h"
#include "ui/AppBar.h"
#include "ui/AppTheme.h"
#include "ui/Navigator.h"
#include "ui/Page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Stands for the party page until it is built: the party's name in the bar
// and a back button.
class PartyPagePlaceholder : public Page {
public:
    explicit PartyPagePlaceholder(const AccountParty &party) {
        setObjectName(QStringLiteral("accountPartyPage"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *bar = new AppBar(party.name, this);
        bar->addBackButton();
        layout->addWidget(bar);
        layout->addStretch(1);
    }
};

}  // namespace

void openAccountPartyPage(QWidget *from, std::shared_ptr<AccountParty> party, bool isNew, std::shared_ptr<User> user,
                          std::shared_ptr<LedgerController> ledger) {
    Navigator *navigator = from ? Navigator::of(from) : nullptr;
    if (!navigator || !party)
        return;
    Q_UNUSED(isNew);
    Page *page = new PartyPagePlaceholder(*party);
    navigator->push(page, from, [user, ledger](const std::any &result) {
        if (!ledger)
            return;
        std::shared_ptr<AccountParty> deleted;
        if (const auto *closedWith = std::any_cast<std::shared_ptr<AccountParty>>(&result))
            deleted = *closedWith;
        ledger->add<LedgerAccountPartyDeletedEvent>(deleted, user);
    });
}
