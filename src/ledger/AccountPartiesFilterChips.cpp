/*
 * Turns a sorted state into removable chips and a chip's removal into a new sort event. The widget
 * stores no choice of its own: each chip carries the full choice that remains without it, and the
 * row changes when the next sorted state reaches showState.
 */
#include "ledger/AccountPartiesFilterChips.h"

#include "ui/Chip.h"
#include "ui/FlowLayout.h"

AccountPartiesFilterChips::AccountPartiesFilterChips(std::shared_ptr<AccountPartiesController> controller,
                                                     PartyListSource parties, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_parties(std::move(parties)),
      m_flow(new FlowLayout(this, 4, 4)) {
    setObjectName(QStringLiteral("accountPartiesFilterChips"));
}

QList<Chip *> AccountPartiesFilterChips::chips() const {
    QList<Chip *> found;
    // Read from the layout, so the order is that of the row; items that are not chips are skipped.
    for (int index = 0; index < m_flow->count(); ++index)
        if (auto *chip = qobject_cast<Chip *>(m_flow->itemAt(index)->widget()))
            found.append(chip);
    return found;
}

void AccountPartiesFilterChips::showState(const AccountPartiesSortedState &state) {
    m_flow->clear();
    const PartySortChoice current{state.sort, state.showClear, state.showCreditors, state.showDebtors};
    auto addChip = [this](const QString &label, PartySortChoice without) {
        auto *chip = new Chip(label, this);
        chip->setRemovable(true);
        chip->setLayoutDirection(Qt::LeftToRight);
        chip->setFocusPolicy(Qt::TabFocus);
        // `without` is captured by value because it must outlive showState. The party list is
        // asked for at the press, so the sort runs on the page's list of that moment.
        connect(chip, &Chip::closeRequested, this, [this, without] {
            m_controller->add<AccountPartiesSortEvent>(without.sort, without.showClear, without.showCreditors,
                                                      without.showDebtors, m_parties ? m_parties() : AccountPartyList());
        });
        m_flow->addWidget(chip);
    };
    // With the newest sort, clear and debtors on, two chips appear; closing the debtors chip sends
    // the newest sort with only clear on.
    if (state.title != partySortTitle(ListSortType::newest)) {
        PartySortChoice without = current;
        without.sort = ListSortType::newest;
        addChip(state.title, without);
    }
    if (state.showClear) {
        PartySortChoice without = current;
        without.showClear = false;
        addChip(QStringLiteral("تسویه"), without);
    }
    if (state.showDebtors) {
        PartySortChoice without = current;
        without.showDebtors = false;
        addChip(QStringLiteral("بدهکاران"), without);
    }
    if (state.showCreditors) {
        PartySortChoice without = current;
        without.showCreditors = false;
        addChip(QStringLiteral("طلبکاران"), without);
    }
    updateGeometry();
}
