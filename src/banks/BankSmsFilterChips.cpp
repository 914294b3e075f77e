/*
 * Builds removable chips from a filtered state and turns a closed chip into a filter request.
 * Closing a chip changes neither the stored state nor the chips here, so the owner has to act on
 * the signal.
 */
#include "banks/BankSmsFilterChips.h"

#include "banks/BankSmsLists.h"
#include "ui/Chip.h"
#include "ui/FlowLayout.h"

BankSmsFilterChips::BankSmsFilterChips(const BankSmsFilteredState &state, BankSmsList items, QWidget *parent)
    : QWidget(parent), m_state(state), m_items(std::move(items)) {
    auto *layout = new FlowLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // `removeChange` runs when the chip is closed, not while it is built, and returns a changed
    // copy of the state.
    auto addChip = [this, layout](const QString &label, const QString &name, auto removeChange) {
        auto *chip = new Chip(label, this);
        chip->setObjectName(name);
        chip->setRemovable(true);
        connect(chip, &Chip::closeRequested, this, [this, removeChange] { request(removeChange()); });
        layout->addWidget(chip);
    };
    if (state.sortCaption != bankSmsSortCaption(BankSmsListSortType::newest))
        addChip(state.sortCaption, QStringLiteral("sortChip"),
                [this] { return m_state.copyWith(std::nullopt, std::nullopt, BankSmsListSortType::newest); });
    if (state.showDeposits)
        addChip(QStringLiteral("واریز"), QStringLiteral("depositsChip"),
                [this] { return m_state.copyWith(false, std::nullopt, std::nullopt); });
    if (state.showWithdrawals)
        addChip(QStringLiteral("برداشت"), QStringLiteral("withdrawalsChip"),
                [this] { return m_state.copyWith(std::nullopt, false, std::nullopt); });
}

void BankSmsFilterChips::request(const BankSmsFilteredState &changed) {
    // Sends the list given at construction, so records hidden by the filter can return if that
    // list was the unfiltered one.
    Q_EMIT filterRequested(changed.sortType, changed.showDeposits, changed.showWithdrawals, m_items);
}
