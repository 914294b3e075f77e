#include "home/data/TransactionChanges.h"

#include "core/records/FindById.h"
#include "home/data/BankChanges.h"
#include "home/data/HeldObjects.h"
#include "home/data/TransactionEffects.h"
#include "home/data/TransactionOrder.h"

bool addTransaction(User &user, Book &book, const std::shared_ptr<BookTransaction> &transaction) {
    if (book.bookTransactions.contains(transaction->id))
        return false;
    const auto party = findById(book.accountPartyList, transaction->accountParty);

    // The book's step (into the list, then the sums), with the list's place
    // found at once: the list may come in the server's order (straight from
    // the user record) or have an edited copy in front, and ends as a whole
    // sort newest first would leave it.
    addNewestFirst(book.bookTransactions, transaction);
    changeBookSums(book, transaction->cost, transaction->ioType);
    if (party)
        applyTransactionToParty(*party, *transaction);
    applyBankEffect(user, *transaction);
    nameInvoiceLines(*transaction, party.get(), book);
    if (user.wareHouse)
        applyInvoiceLines(*user.wareHouse, *transaction);
    return true;
}

void editTransaction(User &user, Book &book, const BookTransaction &storedVersion,
                     const std::shared_ptr<BookTransaction> &edited) {
    const auto party = findById(book.accountPartyList, edited->accountParty);

    // The book's object keeps its place in every page: it takes the server's
    // fields, and the effects are computed from a copy of what it held.
    const std::shared_ptr<BookTransaction> held = book.bookTransactions.find(storedVersion.id);
    const auto stored = std::make_shared<const BookTransaction>(held ? *held : storedVersion);
    std::shared_ptr<BookTransaction> object = held;
    if (object)
        *object = *edited;
    else
        object = edited;

    // The book's two steps (the stored one out, the edited one in at the
    // place of its date, as a fresh load orders the list).
    book.bookTransactions.removeAll(stored->id);
    addNewestFirst(book.bookTransactions, object);
    changeBookSums(book, stored->cost, stored->ioType, true);
    changeBookSums(book, edited->cost, edited->ioType);

    if (party) {
        applyTransactionToParty(*party, *stored, true);
        applyTransactionToParty(*party, *edited);
    }
    editBankEffect(user, *stored, *edited);

    // Stock moves only for an invoice: a money transaction never becomes one.
    if (!stored->commodities.empty() && user.wareHouse) {
        revertInvoiceLines(*user.wareHouse, *stored);
        nameInvoiceLines(*object, party.get(), book);
        applyEditedInvoiceLines(*user.wareHouse, *object, stored->ioType);
    }
}

bool deleteTransaction(User &user, Book &book, const BookTransaction &transaction) {
    if (!book.bookTransactions.contains(transaction.id))
        return false;
    const auto party = findById(book.accountPartyList, transaction.accountParty);
    // The stored copy (which has the invoice lines the event's copy may lack)
    // is found and every copy leaves the list in one pass over the book.
    const auto storedCopy = removeTransactionsById(book.bookTransactions, transaction.id);
    changeBookSums(book, transaction.cost, transaction.ioType, true);

    if (party)
        applyTransactionToParty(*party, transaction, true);
    revertBankEffect(user, transaction);
    if (storedCopy && user.wareHouse)
        revertInvoiceLines(*user.wareHouse, *storedCopy);
    return true;
}

void adoptLoadedTransactions(Book &book, BookTransactionList loaded, const ChangeLog *changes, quint64 sentAt) {
    const auto changedSince = [&](const QString &id) {
        return changes ? changes->changedSince(id, sentAt) : ChangeLog::Kind::none;
    };
    std::erase_if(loaded, [&](const std::shared_ptr<BookTransaction> &row) {
        return row && changedSince(row->id) == ChangeLog::Kind::removed;
    });
    // The book's own id index finds the held transactions; one written since
    // the load was sent is newer than the loaded row.
    keepObjects(loaded, [&book](const QString &id) { return book.bookTransactions.find(id); },
                [&changedSince](const QString &id) { return changedSince(id) == ChangeLog::Kind::written; });
    book.bookTransactions.assignOrdered(mergeNewestFirst(loaded, book.bookTransactions));
}
