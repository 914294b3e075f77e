#pragma once

// The ledger tests' ways into the pages of the fixture's record: the party
// page pushed on a test window, and a home tab in a page of its own.

#include "PartyPageFixture.h"

#include "core/Controller.h"
#include "home/HomeTabPage.h"
#include "ledger/AccountPartyPage.h"
#include "ui/Page.h"

#include <QVBoxLayout>

inline AccountPartyPage *openPartyPage(PartyPageFixture &data, TestWindow &window) {
    auto *page = new AccountPartyPage(data.party(), data.ledger);
    window.navigator()->push(page);
    return page;
}

// A home tab over the fixture's record, with a new controller of its own.
template <typename Tab, typename TabController>
Tab *openHomeTab(PartyPageFixture &data, TestWindow &window) {
    auto *host = new Page();
    auto *layout = new QVBoxLayout(host);
    HomeTabContext context{data.user, data.ledger};
    auto *tab = new Tab(context, makeController<TabController>(), host);
    layout->addWidget(tab);
    window.open(host);
    return tab;
}
