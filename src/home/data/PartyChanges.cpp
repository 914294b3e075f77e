#include "home/data/PartyChanges.h"

#include "core/records/FindById.h"
#include "home/data/BankChanges.h"
#include "home/data/HeldObjects.h"
#include "home/data/TransactionEffects.h"

#include <QHash>
#include <QSet>
#include <algorithm>

void adoptLoadedParties(Book &book, AccountPartyList &parties, const ChangeLog *changes, quint64 sentAt) {
    const auto changedSince = [&](const QString &id) {
        return changes ? changes->changedSince(id, sentAt) : ChangeLog::Kind::none;
    };
    std::erase_if(parties, [&](const std::shared_ptr<AccountParty> &party) {
        return party && changedSince(party->id) == ChangeLog::Kind::removed;
    });
    QHash<QString, std::shared_ptr<AccountParty>> held;
    for (const auto &party : book.accountPartyList)
        if (party && !held.contains(party->id))
            held.insert(party->id, party);
    QSet<QString> loadedIds;
    for (const auto &party : parties)
        if (party)
            loadedIds.insert(party->id);
    keepObjects(parties, [&held](const QString &id) { return held.value(id); },
                [&changedSince](const QString &id) { return changedSince(id) == ChangeLog::Kind::written; });
    // A party added since the load was sent is not in it yet: it stays, in
    // front as a new party goes.
    AccountPartyList added;
    for (const auto &party : book.accountPartyList)
        if (party && !loadedIds.contains(party->id) && changedSince(party->id) == ChangeLog::Kind::written)
            added.push_back(party);
    parties.insert(parties.begin(), added.begin(), added.end());
    book.accountPartyList = parties;
}

bool addParty(Book &book, const std::shared_ptr<AccountParty> &party) {
    AccountPartyList &parties = book.accountPartyList;
    if (findById(parties, party->id))
        return false;
    parties.insert(parties.begin(), party);
    return true;
}

void editParty(Book &book, const std::shared_ptr<AccountParty> &party) {
    // The party keeps its object: every page holding it shows the edit.
    if (const auto held = findById(book.accountPartyList, party->id); held && held != party)
        *held = *party;
}

bool deleteParty(User &user, Book &book, const QString &partyId) {
    if (!findById(book.accountPartyList, partyId))
        return false;
    removePartyFromBook(partyId, book);

    auto isOfParty = [&partyId](const std::shared_ptr<BookTransaction> &transaction) {
        return transaction && transaction->accountParty == partyId;
    };
    for (const std::shared_ptr<BookTransaction> &transaction : book.bookTransactions) {
        if (!isOfParty(transaction))
            continue;
        revertBankEffect(user, *transaction);
        if (user.wareHouse)
            revertInvoiceLines(*user.wareHouse, *transaction);
    }
    // All of the party's transactions leave the list in one pass.
    book.bookTransactions.removeIf(isOfParty);
    return true;
}

namespace {

bool changedLater(const std::shared_ptr<AccountParty> &a, const std::shared_ptr<AccountParty> &b) {
    if (!a || !b)
        return bool(a) && !b;
    return a->updatedAt > b->updatedAt;
}

}  // namespace

void sortPartiesNewestFirst(AccountPartyList &parties) {
    std::stable_sort(parties.begin(), parties.end(), changedLater);
}

void keepPartiesNewestFirst(AccountPartyList &parties) {
    if (std::is_sorted(parties.begin(), parties.end(), changedLater))
        return;
    // The usual change: one party changed just now and goes to the front.
    // When it is newer than every other party and the rest keep their
    // order, moving it is what the sort would do (one pass instead).
    const auto newest = std::min_element(parties.begin(), parties.end(), changedLater);
    const bool newerThanAll = std::none_of(parties.begin(), parties.end(), [&](const auto &other) {
        return other != *newest && !changedLater(*newest, other);
    });
    if (newerThanAll) {
        std::rotate(parties.begin(), newest, newest + 1);
        if (std::is_sorted(parties.begin() + 1, parties.end(), changedLater))
            return;
    }
    sortPartiesNewestFirst(parties);
}
