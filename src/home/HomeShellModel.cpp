/*
 * Decides how the shell responds to a destination or a ledger state, without touching widgets.
 * Each input first updates the record, page, title or new-party request as needed, then yields an
 * outcome or Reaction for the shell to carry out. apply() settles the lifetime of the request and
 * leaves the choice by state type to applyState(). m_user is never null: the constructor replaces
 * a null record, and later records are checked before they are taken.
 */
#include "home/HomeShellModel.h"

#include "core/AppLog.h"
#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"
#include "core/records/User.h"
#include "home/data/LedgerStates.h"

#include <algorithm>

// m_title is computed from m_user, which works because m_user is declared first in the class and
// so initialised first.
HomeShellModel::HomeShellModel(std::shared_ptr<User> user)
    : m_user(user ? std::move(user) : std::make_shared<User>()), m_title(homenav::homeTitle(m_user.get())) {}

homenav::DestinationOutcome HomeShellModel::openDestination(Destination destination) {
    const homenav::DestinationOutcome outcome = homenav::destinationOutcome(destination);
    if (outcome.action == homenav::DestinationAction::showPage)
        showPage(outcome.pageIndex);
    return outcome;
}

void HomeShellModel::showPage(int pageIndex) {
    // Indices out of range land on the nearest page: -1 becomes 0 and 9 becomes 7.
    m_pageIndex = std::clamp(pageIndex, 0, homenav::pageCount - 1);
    m_title = homenav::pageTitle(m_pageIndex, m_user.get());
}

HomeShellModel::Reaction HomeShellModel::apply(const LedgerState &state) {
    // The new-party request lives until the next state, except a refresh.
    const bool keepsRequest = dynamic_cast<const LedgerBookCreatedState *>(&state) ||
                              dynamic_cast<const LedgerRefreshedState *>(&state);
    // The shell reads the flag after apply() returns, so a created book's request is still there
    // when the party list is built, and a later transaction state drops it.
    if (!keepsRequest)
        m_openNewParty = false;
    return applyState(state);
}

// The first matching type wins, so derived states have to be tested before their base: a deleted
// or edited book is also a LedgerUserChangedState and would otherwise never get its title update.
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
        // A refresh can succeed and still bring no record; the old one then stays.
        if (!refreshed->result.value())
            return Reaction::none;
        // This is a different object from the record before, so the shell has to hand it to its
        // tabs again.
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
        // The ledger has put the book first and made it current.
        if (!created->book)
            return Reaction::none;
        // Sets page and title directly: the title comes from the created book itself, not from a
        // lookup through the user record.
        m_pageIndex = homenav::partiesPage;
        m_title = created->book->name;
        m_openNewParty = true;
        return Reaction::bookCreated;
    }
    if (dynamic_cast<const LedgerBookDeletedState *>(&state) || dynamic_cast<const LedgerBookEditedState *>(&state)) {
        // Both types derive from LedgerUserChangedState, so the cast needs no check of its own.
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
    // The states below report changes the ledger has made to the record
    // this model shares with it; the model only redraws.
    if (dynamic_cast<const LedgerWarehouseChangedState *>(&state))
        return Reaction::rebuild;
    if (auto *added = dynamic_cast<const LedgerBankTransactionAddedState *>(&state))
        return added->bank ? Reaction::rebuild : Reaction::none;
    // The shell does nothing for either answer; silent only tells that the record of an open book
    // has changed.
    if (dynamic_cast<const LedgerTransactionsLoadedState *>(&state) ||
        dynamic_cast<const LedgerAccountPartiesLoadedState *>(&state))
        return m_user->activeBook ? Reaction::silent : Reaction::none;
    if (auto *created = dynamic_cast<const LedgerAccountPartyCreatedState *>(&state))
        return m_user->activeBook && created->party ? Reaction::rebuild : Reaction::none;
    if (auto *selected = dynamic_cast<const LedgerBookSelectedState *>(&state)) {
        if (!selected->book)
            return Reaction::none;
        // A book with the id already current keeps the object in place: with 7 active, selecting 7
        // changes nothing here, while selecting 9 swaps it. Either way activeBook is set
        // afterwards, so its name can be read.
        if (!m_user->activeBook || m_user->activeBook->id != selected->book->id)
            m_user->activeBook = selected->book;
        m_title = m_user->activeBook->name;
        return Reaction::rebuild;
    }
    // States not matched above change nothing here, though apply() has already dropped a pending
    // new-party request.
    return Reaction::none;
}
