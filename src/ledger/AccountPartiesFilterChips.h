#pragma once

#include "ledger/AccountPartiesController.h"
#include "ledger/AccountPartiesQueries.h"

#include <QWidget>
#include <functional>
#include <memory>

class Chip;
class FlowLayout;

// The active sort and filters of the party list as removable chips, in a
// wrapping row (4 apart): the sort's name unless it is the newest first,
// then "تسویه", "بدهکاران" and "طلبکاران" for the statuses shown. Removing
// a chip sorts the page's party list again without it (the sort chip goes
// back to the newest first).
class AccountPartiesFilterChips : public QWidget {
    Q_OBJECT
public:
    using PartyListSource = std::function<AccountPartyList()>;

    AccountPartiesFilterChips(std::shared_ptr<AccountPartiesController> controller, PartyListSource parties,
                              QWidget *parent = nullptr);

    // Rebuilds the chips from a sorted state.
    void showState(const AccountPartiesSortedState &state);
    QList<Chip *> chips() const;

private:
    std::shared_ptr<AccountPartiesController> m_controller;
    PartyListSource m_parties;
    FlowLayout *m_flow;
};
