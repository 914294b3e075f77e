/*
 * Turns a tab index into the page that shows it. Some pages get just the context, others also a
 * controller, either made for that page or taken from the registry. The branches meet at the end,
 * where the page is named after its index and returned to the shell.
 */
#include "app/HomeTabPages.h"

#include "banks/BankListPage.h"
#include "banks/BankSmsPage.h"
#include "ledger/AccountPartiesPage.h"
#include "ledger/BookCreatePage.h"
#include "ledger/TransactionsPage.h"
#include "home/HomeNavigation.h"
#include "home/PlaceholderTabPage.h"
#include "profile/ProfilePage.h"
#include "profile/SettingsPage.h"
#include "core/ServiceRegistry.h"
#include "warehouse/WarehouseController.h"
#include "warehouse/WarehousePage.h"

#include <algorithm>

HomeTabPage *buildHomeTabPage(int pageIndex, const HomeTabContext &context, QWidget *parent) {
    HomeTabPage *page = nullptr;
    switch (pageIndex) {
    case homenav::partiesPage: {
        // Each call makes a new controller, so the party list starts afresh whenever its page is
        // built. The event is added before the page exists, so the page receives a controller that
        // has already been asked to open the sheet.
        auto controller = makeController<AccountPartiesController>();
        // Right after a book was made, the new-party sheet opens at once.
        if (context.openNewParty)
            controller->add<AccountPartiesOpenNewPartyEvent>();
        page = new AccountPartiesPage(context, controller, parent);
        break;
    }
    case homenav::newBookPage:
        page = new BookCreatePage(context, parent);
        break;
    case homenav::transactionsPage:
        page = new TransactionsPage(context, makeController<TransactionController>(), parent);
        break;
    case homenav::banksPage:
        page = new BankListPage(context, parent);
        break;
    case homenav::profilePage:
        page = new ProfilePage(context, parent);
        break;
    case homenav::bankSmsPage:
        page = new BankSmsPage(context, parent);
        break;
    case homenav::settingsPage:
        page = new SettingsPage(context, parent);
        break;
    // Unlike the party and transaction controllers, this one outlives the page. The registry must
    // hold it by now, so registerServices has to run before this tab is built.
    case homenav::warehousePage:
        // The registry's controller, shared with the commodity pages.
        page = new WarehousePage(context, serviceRegistry().get<WarehouseController>(), parent);
        break;
    // Clamping keeps the title lookup within entries 0 to 6: an index of 9 reads entry 6, and -1
    // reads entry 0.
    default:
        // Titled like the page's side-menu entry (pages 0 to 6 have one).
        page = new PlaceholderTabPage(
            QString::fromUtf16(homenav::drawerEntries()[static_cast<size_t>(std::clamp(pageIndex, 0, 6))].title),
            context, parent);
        break;
    }
    // Set after the switch, so the placeholder gets its key in the same way as the real pages.
    page->setObjectName(homenav::pageKey(pageIndex));
    return page;
}
