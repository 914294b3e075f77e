#include "home/HomeShellModel.h"

#include "core/AppLog.h"
#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"
#include "core/records/User.h"
#include "home/data/LedgerStates.h"

#include <algorithm>

HomeShellModel::HomeShellModel(std::shared_ptr<User> user)
    : m_user(user ? std::move(user) : std::make_shared<User>()), m_title(homenav::homeTitle(m_user.get())) {}

homenav::DestinationOutcome HomeShellModel::openDestination(Destination destination) {
    const homenav::DestinationOutcome outcome = homenav::destinationOutcome(destination);
    if (outcome.action == homenav::DestinationAction::showPage)
        showPage(outcome.pageIndex);
    return outcome;
}

void HomeShellModel::showPage(int pageIndex) {
    m_pageIndex = std::clamp(pageIndex, 0, homenav::pageCount - 1);
    m_title = homenav::pageTitle(m_pageIndex, m_user.get());
}

HomeShellModel::Reaction HomeShellModel::apply(const LedgerState &state) {
    // The new-party request lives until the next state, except a refresh.
    const bool keepsRequest = dynamic_cast<const LedgerBookCreatedState *>(&state) ||
                              dynamic_cast<const LedgerRefreshedState *>(&state);
    if (!keepsRequest)
        m_openNewParty = false;
    return applyState(state);
}

HomeShellModel::Reaction HomeShellModel::applyState(const LedgerState &state) {
    if (dynamic_cast<const LedgerNewUserState *>(&state)) {
        showPage(homenav::newBookPage);
        return Reaction::newUserGuide;
    }
    if (dynamic_cast<const LedgerDrawerTutorialState *>(&state))
        return Reaction::drawerCoachMark;
    if (auto *refreshed = dynamic_cast<const LedgerRefreshedState *>(&state)) {
        if (refreshed->result.isFailure())
            return refreshed->reportFailure ? Reaction::refreshFailed : Reaction::none;
        if (!refreshed->result.value())
            return Reaction::none;
        m_user = refreshed->result.value();
        // A refresh may have changed or removed the current book: the title
        // of the shown page follows it.
        m_title = homenav::pageTitle(m_pageIndex, m_user.get());
        return Reaction::refreshed;
    }
    if (dynamic_cast<const LedgerShowMainPageState *>(&state)) {
        showPage(homenav::partiesPage);
        return Reaction::rebuild;
    }
    if (dynamic_cast<const LedgerLoggedOutState *>(&state))
        return Reaction::loggedOut;
    if (dynamic_cast<const LedgerShowNewBookPageState *>(&state)) {
        showPage(homenav::newBookPage);
        return Reaction::rebuild;
    }
    if (dynamic_cast<const LedgerShowWarehousePageState *>(&state)) {
        showPage(homenav::warehousePage);
        return Reaction::rebuild;
    }
    if (auto *created = dynamic_cast<const LedgerBookCreatedState *>(&state)) {
        if (!created->book)
            return Reaction::none;
        m_user->bookList.insert(m_user->bookList.begin(), created->book);
        m_user->activeBook = created->book;
        m_pageIndex = homenav::partiesPage;
        m_title = created->book->name;
        m_openNewParty = true;
        return Reaction::bookCreated;
    }
    if (dynamic_cast<const LedgerBookDeletedState *>(&state) || dynamic_cast<const LedgerBookEditedState *>(&state)) {
        const auto &changed = static_cast<const LedgerUserChangedState &>(state);
        if (changed.user)
            m_user = changed.user;
        m_title = homenav::homeTitle(m_user.get());
        return Reaction::rebuild;
    }
    if (auto *changed = dynamic_cast<const LedgerUserChangedState *>(&state)) {
        // Transactions, banks, parties edited or deleted, a stock movement
        // added, the profile.
        if (changed->user)
            m_user = changed->user;
        return Reaction::rebuild;
    }
    if (auto *warehouse = dynamic_cast<const LedgerWarehouseChangedState *>(&state)) {
        if (warehouse->warehouse)
            m_user->wareHouse = warehouse->warehouse;
        return Reaction::rebuild;
    }
    if (auto *added = dynamic_cast<const LedgerBankTransactionAddedState *>(&state)) {
        if (!added->bank)
            return Reaction::none;
        auto &banks = m_user->bankList;
        const auto found = std::find_if(banks.begin(), banks.end(),
                                        [&](const auto &bank) { return bank && bank->id == added->bank->id; });
        if (found == banks.end())
            return Reaction::none;
        const std::optional<qint64> sum = checkedSum(m_user->bankBalanceSum, added->signedAmount);
        if (!sum) {
            qCWarning(appLog) << "the bank total is out of range; left as it was";
            return Reaction::none;
        }
        *found = added->bank;
        m_user->bankBalanceSum = *sum;
        return Reaction::rebuild;
    }
    if (auto *loaded = dynamic_cast<const LedgerTransactionsLoadedState *>(&state)) {
        if (!m_user->activeBook)
            return Reaction::none;
        m_user->activeBook->bookTransactions = loaded->transactions;
        return Reaction::silent;
    }
    if (auto *loaded = dynamic_cast<const LedgerAccountPartiesLoadedState *>(&state)) {
        if (!m_user->activeBook)
            return Reaction::none;
        m_user->activeBook->accountPartyList = loaded->parties;
        return Reaction::silent;
    }
    if (auto *created = dynamic_cast<const LedgerAccountPartyCreatedState *>(&state)) {
        if (!m_user->activeBook || !created->party)
            return Reaction::none;
        auto &parties = m_user->activeBook->accountPartyList;
        parties.insert(parties.begin(), created->party);
        return Reaction::rebuild;
    }
    if (auto *selected = dynamic_cast<const LedgerBookSelectedState *>(&state)) {
        if (!selected->book)
            return Reaction::none;
        // The record in the user's list when it is there, so pages keep
        // sharing one book.
        const auto stored = findById(m_user->bookList, selected->book->id);
        m_user->activeBook = stored ? stored : selected->book;
        m_title = m_user->activeBook->name;
        return Reaction::rebuild;
    }
    return Reaction::none;
}
