#include "home/data/PartyChanges.h"

#include "core/records/FindById.h"
#include "home/data/BankChanges.h"
#include "home/data/HeldObjects.h"
#include "home/data/TransactionEffects.h"

#include <QHash>

void adoptLoadedParties(Book &book, AccountPartyList &parties) {
    QHash<QString, std::shared_ptr<AccountParty>> held;
    for (const auto &party : book.accountPartyList)
        if (party && !held.contains(party->id))
            held.insert(party->id, party);
    keepObjects(parties, [&held](const QString &id) { return held.value(id); });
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
