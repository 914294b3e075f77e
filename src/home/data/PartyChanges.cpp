#include "home/data/PartyChanges.h"

#include "core/records/FindById.h"
#include "home/data/BankChanges.h"
#include "home/data/HeldObjects.h"
#include "home/data/TransactionEffects.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

void takeLoadedParties(User &user, Book &book, const AccountPartyList &loaded) {
    QSet<QString> loadedIds;
    for (const auto &party : loaded)
        if (party)
            loadedIds.insert(party->id);
    // A party the server no longer has leaves as a delete takes it out.
    QStringList gone;
    for (const auto &party : book.accountPartyList)
        if (party && !loadedIds.contains(party->id))
            gone << party->id;
    for (const QString &id : gone)
        deleteParty(user, book, id);
    // The held parties take the server's fields (their sums among them).
    QHash<QString, std::shared_ptr<AccountParty>> held;
    for (const auto &party : book.accountPartyList)
        if (party && !held.contains(party->id))
            held.insert(party->id, party);
    AccountPartyList parties = loaded;
    keepObjects(parties, [&held](const QString &id) { return held.value(id); });
    book.accountPartyList = std::move(parties);
    keepPartiesNewestFirst(book.accountPartyList);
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
