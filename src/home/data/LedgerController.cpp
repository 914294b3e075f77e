#include "home/data/LedgerController.h"

#include "core/records/FindById.h"
#include "core/records/MoneyUnits.h"
#include "core/storage/Preferences.h"
#include "core/ServiceRegistry.h"
#include "core/SmsCreditCounter.h"
#include "core/records/StockArithmetic.h"
#include "home/data/AccountPartyRepository.h"
#include "home/data/TransactionEffects.h"
#include "home/data/TransactionOrder.h"
#include "home/data/TransactionRepository.h"
#include "home/data/UserRepository.h"

#include <QCoro/QCoroFuture>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

qint64 buyPriceOf(const Commodity &commodity) {
    return commodity.buyPrice.value_or(0);
}

// The bank that the transaction names, when it names one the user has.
std::shared_ptr<Bank> bankOf(const User &user, const BookTransaction &transaction) {
    return transaction.bank ? findById(user.bankList, *transaction.bank) : nullptr;
}

// Each line takes the party and book names a commodity's movement list
// shows for an invoice line.
void nameInvoiceLines(const BookTransaction &transaction, const AccountParty *party, const Book &book) {
    for (const std::shared_ptr<WarehouseIO> &line : transaction.commodities) {
        if (!line)
            continue;
        line->invoiceLine = true;
        if (party)
            line->accountPartyName = party->name;
        line->bookName = book.name;
    }
}

// Adds an invoice's lines to the stock: an in invoice re-values each
// commodity's whole stock at the line's price, an out invoice takes the
// lines away at the buy price.
void applyInvoiceLines(WareHouse &warehouse, const BookTransaction &transaction) {
    for (const std::shared_ptr<WarehouseIO> &line : transaction.commodities) {
        if (!line)
            continue;
        const auto commodity = findById(warehouse.commodities, line->commodity);
        if (!commodity)
            continue;
        const double oldValue = stockValueTerm(commodity->amount, buyPriceOf(*commodity));
        applyWarehouseIOToCommodity(*commodity, line);
        if (isIn(transaction.ioType))
            warehouse.stockValue = addStockValue(addStockValue(warehouse.stockValue, -oldValue),
                stockValueTerm(commodity->amount, line->price));
        else
            warehouse.stockValue = addStockValue(warehouse.stockValue,
                -stockValueTerm(line->amount, buyPriceOf(*commodity)));
    }
}

// Puts an invoice's lines back: each line's quantity leaves (in) or returns
// to (out) the stock value at the commodity's buy price.
void revertInvoiceLines(WareHouse &warehouse, const BookTransaction &transaction) {
    for (const std::shared_ptr<WarehouseIO> &line : transaction.commodities) {
        if (!line)
            continue;
        const auto commodity = findById(warehouse.commodities, line->commodity);
        if (!commodity)
            continue;
        applyWarehouseIOToCommodity(*commodity, line, true);
        const double value = stockValueTerm(line->amount, buyPriceOf(*commodity));
        if (isIn(transaction.ioType))
            warehouse.stockValue = addStockValue(warehouse.stockValue, -value);
        else
            warehouse.stockValue = addStockValue(warehouse.stockValue, value);
    }
}

// Takes a stored transaction's bank effect back; the bank total moves only
// together with a bank that was found.
void revertBankEffect(User &user, const BookTransaction &transaction) {
    if (const auto bank = bankOf(user, transaction)) {
        applyTransactionToBank(*bank, transaction, true);
        user.bankBalanceSum = subtractMoney(user.bankBalanceSum, signedCost(transaction));
    }
}

// The current book of a record that a refresh is building follows the book
// saved in "activeBook", which the user may have picked meanwhile. When the
// saved id names none of its books, the preferences follow the record.
void followSavedBook(User &user) {
    const QString savedId = readActiveBookId();
    if (user.activeBook && user.activeBook->id == savedId)
        return;
    if (const auto saved = findById(user.bookList, savedId)) {
        user.activeBook = saved;
        saveCurrency(saved->bookCurrency);
    } else if (user.activeBook) {
        saveActiveBookId(user.activeBook->id);
        saveCurrency(user.activeBook->bookCurrency);
    }
}

// Keeps the held object (`heldOf(id)`, null when none) for every record of
// `loaded` that has one: its fields become the loaded ones, so pages holding
// it see the new values; records new to the list are taken as loaded.
template <typename Record, typename HeldOf>
void keepObjects(std::vector<std::shared_ptr<Record>> &loaded, HeldOf heldOf) {
    for (auto &record : loaded) {
        if (!record)
            continue;
        const std::shared_ptr<Record> held = heldOf(record->id);
        if (!held || held.get() == record.get())
            continue;
        *held = *record;
        record = held;
    }
}

}  // namespace

std::shared_ptr<User> LedgerController::recordFor(const std::shared_ptr<User> &named) {
    if (!m_user)
        m_user = named;
    if (named && named != m_user)
        return nullptr;
    return m_user;
}

std::shared_ptr<WareHouse> LedgerController::warehouseFor(const std::shared_ptr<WareHouse> &named) {
    if (!m_user)
        return named;
    if (named && named != m_user->wareHouse)
        return nullptr;
    return m_user->wareHouse;
}

LedgerController::LedgerController()
    : LedgerController(serviceRegistry().get<UserRepository>(), serviceRegistry().get<AccountPartyRepository>(),
                       serviceRegistry().get<TransactionRepository>()) {}

LedgerController::LedgerController(std::shared_ptr<UserRepository> users,
                                   std::shared_ptr<AccountPartyRepository> parties,
                                   std::shared_ptr<TransactionRepository> transactions)
    : Controller(std::make_shared<LedgerInitialState>()),
      m_users(std::move(users)),
      m_parties(std::move(parties)),
      m_transactions(std::move(transactions)) {
    registerHandlers();
}

void LedgerController::registerHandlers() {
    on(&LedgerController::onRefresh);
    on(&LedgerController::onNewUserCheck);
    on(&LedgerController::onDashboardTutorial);
    on(&LedgerController::onDrawerTutorial);
    on(&LedgerController::onShowMainPage);
    on(&LedgerController::onShowNewBookPage);
    on(&LedgerController::onShowWarehousePage);
    on(&LedgerController::onTransactionAdded);
    on(&LedgerController::onTransactionEdited);
    on(&LedgerController::onTransactionDeleted);
    on(&LedgerController::onTransactionsLoaded);
    on(&LedgerController::onAccountPartiesLoaded);
    on(&LedgerController::onAccountPartyCreated);
    on(&LedgerController::onAccountPartyEdited);
    on(&LedgerController::onAccountPartyDeleted);
    on(&LedgerController::onBookCreated);
    on(&LedgerController::onBookEdited);
    on(&LedgerController::onBookSelected);
    on(&LedgerController::onBookDeleted);
    on(&LedgerController::onBankAdded);
    on(&LedgerController::onBankEdited);
    on(&LedgerController::onBankDeleted);
    on(&LedgerController::onBankTransactionAdded);
    on(&LedgerController::onBankTransactionDeleted);
    on(&LedgerController::onCommodityAdded);
    on(&LedgerController::onCommodityEdited);
    on(&LedgerController::onCommodityDeleted);
    on(&LedgerController::onWarehouseIOAdded);
    on(&LedgerController::onWarehouseIODeleted);
    on(&LedgerController::onProfileUpdated);
    on(&LedgerController::onLogout);
}

// ---- Refresh, first run and tab requests ----

QCoro::Task<> LedgerController::onRefresh(std::shared_ptr<const LedgerRefreshEvent> event) {
    const bool reportFailure = event->reportFailure;
    const auto users = m_users;
    const auto partyRepository = m_parties;
    const auto transactionRepository = m_transactions;

    UserResult loaded = co_await users->getUser();
    if (loaded.isFailure()) {
        emitNew<LedgerRefreshedState>(std::move(loaded), reportFailure);
        co_return;
    }
    const std::shared_ptr<User> user = loaded.value();

    // Each list request names the book saved in "activeBook" when it is sent.
    // The user may pick another book while the refresh waits: the new record
    // then follows that newer choice, and an answer for a book that is no
    // longer current is dropped, so one book never gets another book's
    // parties or transactions.
    auto isForCurrentBook = [&user](const QString &bookId) {
        followSavedBook(*user);
        return user->activeBook && user->activeBook->id == bookId;
    };

    const QString partiesBookId = readActiveBookId();
    auto parties = co_await partyRepository->getBookParties(partiesBookId);
    if (isForCurrentBook(partiesBookId) && parties.isSuccess())
        user->activeBook->accountPartyList = std::move(parties.value());

    const QString transactionsBookId = readActiveBookId();
    auto transactions = co_await transactionRepository->getBookTransactions(transactionsBookId);
    if (isForCurrentBook(transactionsBookId) && transactions.isSuccess()) {
        // Sorted and indexed by id on a worker thread (the record is not
        // current yet: no page reads it), so that neither this step nor the
        // first change after the refresh holds up the user-interface thread.
        TransactionList prepared = co_await QtConcurrent::run([](BookTransactionList loaded) {
            TransactionList list(std::move(loaded));
            sortNewestFirst(list);
            list.buildIndex();
            return list;
        }, std::move(transactions.value()));
        if (isForCurrentBook(transactionsBookId))
            user->activeBook->bookTransactions = std::move(prepared);
    }

    m_user = user;
    emitNew<LedgerRefreshedState>(UserResult::success(user));
}

void LedgerController::onNewUserCheck(std::shared_ptr<const LedgerNewUserCheckEvent> event) {
    const auto user = recordFor(event->user);
    if (!user || !readNewUserFlag() || user->activeBook)
        return;
    saveNewUserFlag(false);
    emitNew<LedgerNewUserState>();
}

void LedgerController::onDashboardTutorial(std::shared_ptr<const LedgerDashboardTutorialEvent>) {
    saveDashboardTutorialFlag(true);
}

void LedgerController::onDrawerTutorial(std::shared_ptr<const LedgerDrawerTutorialEvent>) {
    emitNew<LedgerDrawerTutorialState>();
}

void LedgerController::onShowMainPage(std::shared_ptr<const LedgerShowMainPageEvent>) {
    emitNew<LedgerShowMainPageState>();
}

void LedgerController::onShowNewBookPage(std::shared_ptr<const LedgerShowNewBookPageEvent>) {
    emitNew<LedgerShowNewBookPageState>();
}

void LedgerController::onShowWarehousePage(std::shared_ptr<const LedgerShowWarehousePageEvent>) {
    emitNew<LedgerShowWarehousePageState>();
}

// ---- Transactions ----

void LedgerController::onTransactionAdded(std::shared_ptr<const LedgerTransactionAddedEvent> event) {
    const auto &transaction = event->transaction;
    const auto user = recordFor(event->user);
    if (!transaction || !user || !user->activeBook)
        return;
    Book &book = *user->activeBook;
    // One object per id: a transaction the book holds already is not added
    // twice (its change came as an edit or a load).
    if (book.bookTransactions.contains(transaction->id))
        return;
    const auto party = findById(book.accountPartyList, transaction->accountParty);

    // The book's step (into the list, then the sums), with the list's place
    // found at once: the list may come in the server's order (straight from
    // the user record) or have an edited copy in front, and ends as a whole
    // sort newest first would leave it.
    addNewestFirst(book.bookTransactions, transaction);
    changeBookSums(book, transaction->cost, transaction->ioType);
    if (party)
        applyTransactionToParty(*party, *transaction);
    if (const auto bank = bankOf(*user, *transaction)) {
        applyTransactionToBank(*bank, *transaction);
        user->bankBalanceSum = addMoney(user->bankBalanceSum, signedCost(*transaction));
    }
    nameInvoiceLines(*transaction, party.get(), book);
    if (user->wareHouse)
        applyInvoiceLines(*user->wareHouse, *transaction);

    emitNew<LedgerTransactionAddedState>(user);
}

void LedgerController::onTransactionEdited(std::shared_ptr<const LedgerTransactionEditedEvent> event) {
    const auto user = recordFor(event->user);
    const auto &edited = event->edited;
    if (!edited || !event->stored || !user || !user->activeBook)
        return;
    Book &book = *user->activeBook;
    const auto party = findById(book.accountPartyList, edited->accountParty);

    // The book's object keeps its place in every page: it takes the server's
    // fields, and the effects are computed from a copy of what it held.
    const std::shared_ptr<BookTransaction> held = book.bookTransactions.find(event->stored->id);
    const auto stored = std::make_shared<const BookTransaction>(held ? *held : *event->stored);
    std::shared_ptr<BookTransaction> object = held;
    if (object)
        *object = *edited;
    else
        object = edited;

    // The book's two steps (the stored one out, the edited one in front),
    // with the list changed in one move.
    book.bookTransactions.replaceToFront(stored->id, object);
    changeBookSums(book, stored->cost, stored->ioType, true);
    changeBookSums(book, edited->cost, edited->ioType);

    if (party) {
        applyTransactionToParty(*party, *stored, true);
        applyTransactionToParty(*party, *edited);
    }

    // Every bank-total change takes its sign from the stored transaction's
    // direction (an edit never changes the direction).
    const auto signedBy = [in = isIn(stored->ioType)](qint64 amount) { return in ? amount : negateMoney(amount); };
    if (stored->bank && edited->bank && *stored->bank == *edited->bank) {
        if (const auto bank = findById(user->bankList, *stored->bank)) {
            applyTransactionToBank(*bank, *stored, true);
            applyTransactionToBank(*bank, *edited);
            user->bankBalanceSum =
                addMoney(user->bankBalanceSum, signedBy(subtractMoney(edited->cost, stored->cost)));
        }
    } else {
        if (stored->bank) {
            if (const auto bank = findById(user->bankList, *stored->bank)) {
                applyTransactionToBank(*bank, *stored, true);
                user->bankBalanceSum = subtractMoney(user->bankBalanceSum, signedBy(stored->cost));
            }
        }
        if (edited->bank) {
            if (const auto bank = findById(user->bankList, *edited->bank)) {
                applyTransactionToBank(*bank, *edited);
                user->bankBalanceSum = addMoney(user->bankBalanceSum, signedBy(edited->cost));
            }
        }
    }

    // Stock moves only for an invoice: a money transaction never becomes one.
    if (!stored->commodities.empty() && user->wareHouse) {
        WareHouse &warehouse = *user->wareHouse;
        revertInvoiceLines(warehouse, *stored);
        nameInvoiceLines(*object, party.get(), book);
        for (const std::shared_ptr<WarehouseIO> &line : object->commodities) {
            if (!line)
                continue;
            const auto commodity = findById(warehouse.commodities, line->commodity);
            if (!commodity)
                continue;
            const double oldValue = stockValueTerm(commodity->amount, buyPriceOf(*commodity));
            applyWarehouseIOToCommodity(*commodity, line);
            if (isIn(stored->ioType))
                warehouse.stockValue = addStockValue(addStockValue(warehouse.stockValue, -oldValue),
                    stockValueTerm(commodity->amount, buyPriceOf(*commodity)));
            else
                warehouse.stockValue = addStockValue(warehouse.stockValue,
                    -stockValueTerm(line->amount, buyPriceOf(*commodity)));
        }
    }

    emitNew<LedgerTransactionEditedState>(user);
}

void LedgerController::onTransactionDeleted(std::shared_ptr<const LedgerTransactionDeletedEvent> event) {
    const auto &transaction = event->transaction;
    const auto user = recordFor(event->user);
    if (!transaction || !user || !user->activeBook)
        return;
    Book &book = *user->activeBook;
    // A transaction the book no longer holds was deleted before: its effects
    // are gone already.
    if (!book.bookTransactions.contains(transaction->id))
        return;
    const auto party = findById(book.accountPartyList, transaction->accountParty);
    // The stored copy (which has the invoice lines the event's copy may lack)
    // is found and every copy leaves the list in one pass over the book.
    const auto storedCopy = removeTransactionsById(book.bookTransactions, transaction->id);
    changeBookSums(book, transaction->cost, transaction->ioType, true);

    if (party)
        applyTransactionToParty(*party, *transaction, true);
    revertBankEffect(*user, *transaction);
    if (storedCopy && user->wareHouse)
        revertInvoiceLines(*user->wareHouse, *storedCopy);

    emitNew<LedgerTransactionDeletedState>(user);
}

void LedgerController::onTransactionsLoaded(std::shared_ptr<const LedgerTransactionsLoadedEvent> event) {
    const auto user = recordFor(event->user);
    if (!user || !user->activeBook)
        return;
    Book &book = *user->activeBook;
    BookTransactionList loaded = event->transactions;
    // The book's own id index finds the held transactions.
    keepObjects(loaded, [&book](const QString &id) { return book.bookTransactions.find(id); });
    book.bookTransactions.assignOrdered(mergeNewestFirst(loaded, book.bookTransactions));
    emitNew<LedgerTransactionsLoadedState>(book.bookTransactions);
}

// ---- Parties ----

void LedgerController::onAccountPartiesLoaded(std::shared_ptr<const LedgerAccountPartiesLoadedEvent> event) {
    AccountPartyList parties = event->parties;
    const auto user = recordFor(nullptr);
    if (user && user->activeBook) {
        QHash<QString, std::shared_ptr<AccountParty>> held;
        for (const auto &party : user->activeBook->accountPartyList)
            if (party && !held.contains(party->id))
                held.insert(party->id, party);
        keepObjects(parties, [&held](const QString &id) { return held.value(id); });
        user->activeBook->accountPartyList = parties;
    }
    emitNew<LedgerAccountPartiesLoadedState>(std::move(parties));
}

void LedgerController::onAccountPartyCreated(std::shared_ptr<const LedgerAccountPartyCreatedEvent> event) {
    if (!event->party)
        return;
    const auto user = recordFor(nullptr);
    if (user && user->activeBook) {
        AccountPartyList &parties = user->activeBook->accountPartyList;
        if (findById(parties, event->party->id))
            return;
        parties.insert(parties.begin(), event->party);
    }
    emitNew<LedgerAccountPartyCreatedState>(event->party);
}

void LedgerController::onAccountPartyEdited(std::shared_ptr<const LedgerAccountPartyEditedEvent> event) {
    const auto &party = event->party;
    const auto user = recordFor(event->user);
    if (!party || !user)
        return;
    if (user->activeBook) {
        // The party keeps its object: every page holding it shows the edit.
        if (const auto held = findById(user->activeBook->accountPartyList, party->id); held && held != party)
            *held = *party;
    }
    emitNew<LedgerAccountPartyEditedState>(user);
}

void LedgerController::onAccountPartyDeleted(std::shared_ptr<const LedgerAccountPartyDeletedEvent> event) {
    const auto &party = event->party;
    const auto user = recordFor(event->user);
    if (!party || !user || !user->activeBook)
        return;
    Book &book = *user->activeBook;
    if (!findById(book.accountPartyList, party->id))
        return;
    const QString partyId = party->id;
    removePartyFromBook(partyId, book);

    auto isOfParty = [&partyId](const std::shared_ptr<BookTransaction> &transaction) {
        return transaction && transaction->accountParty == partyId;
    };
    for (const std::shared_ptr<BookTransaction> &transaction : book.bookTransactions) {
        if (!isOfParty(transaction))
            continue;
        revertBankEffect(*user, *transaction);
        if (user->wareHouse)
            revertInvoiceLines(*user->wareHouse, *transaction);
    }
    // All of the party's transactions leave the list in one pass.
    book.bookTransactions.removeIf(isOfParty);

    emitNew<LedgerAccountPartyDeletedState>(user);
}

// ---- Books ----

void LedgerController::onBookCreated(std::shared_ptr<const LedgerBookCreatedEvent> event) {
    if (!event->book)
        return;
    if (const auto user = recordFor(nullptr)) {
        if (!findById(user->bookList, event->book->id))
            user->bookList.insert(user->bookList.begin(), event->book);
        user->activeBook = findById(user->bookList, event->book->id);
    }
    emitNew<LedgerBookCreatedState>(event->book);
}

void LedgerController::onBookEdited(std::shared_ptr<const LedgerBookEditedEvent> event) {
    const auto &book = event->book;
    const auto user = recordFor(event->user);
    if (!book || !user)
        return;
    if (const auto stored = findById(user->bookList, book->id)) {
        stored->name = book->name;
        stored->description = book->description;
        stored->currency = book->currency;
        stored->bookCurrency = book->bookCurrency;
        if (book->id == readActiveBookId()) {
            user->activeBook = stored;
            saveCurrency(stored->bookCurrency);
        }
    }
    emitNew<LedgerBookEditedState>(user);
}

void LedgerController::onBookSelected(std::shared_ptr<const LedgerBookSelectedEvent> event) {
    const auto &book = event->book;
    if (!book || book->id == readActiveBookId())
        return;
    std::shared_ptr<Book> selected = book;
    if (const auto user = recordFor(nullptr)) {
        // The record's own book, so every page shares one object.
        if (const auto stored = findById(user->bookList, book->id))
            selected = stored;
        user->activeBook = selected;
    }
    saveActiveBookId(selected->id);
    saveCurrency(selected->bookCurrency);
    emitNew<LedgerBookSelectedState>(selected);
}

void LedgerController::onBookDeleted(std::shared_ptr<const LedgerBookDeletedEvent> event) {
    const auto user = recordFor(event->user);
    const auto &book = event->book;
    if (!user || !book)
        return;
    const QString bookId = book->id;
    const auto stored = findById(user->bookList, bookId);
    removeAllById(user->bookList, bookId);

    if (bookId == readActiveBookId()) {
        saveActiveBookId(QString());
        if (!user->bookList.empty()) {
            user->activeBook = user->bookList.front();
            saveActiveBookId(user->activeBook->id);
            saveCurrency(user->activeBook->bookCurrency);
        } else {
            user->activeBook = nullptr;
        }
    }

    if (stored) {
        for (const std::shared_ptr<BookTransaction> &transaction : stored->bookTransactions) {
            if (!transaction)
                continue;
            if (user->wareHouse)
                revertInvoiceLines(*user->wareHouse, *transaction);
            revertBankEffect(*user, *transaction);
        }
    }

    emitNew<LedgerBookDeletedState>(user);
}

// ---- Banks ----

void LedgerController::onBankAdded(std::shared_ptr<const LedgerBankAddedEvent> event) {
    const auto &bank = event->bank;
    const auto user = recordFor(event->user);
    if (!bank || !user || findById(user->bankList, bank->id))
        return;
    user->bankList.insert(user->bankList.begin(), bank);
    user->bankBalanceSum = addMoney(user->bankBalanceSum, bank->balance);
    user->bankBalanceSumToman = addMoney(user->bankBalanceSumToman, bank->balanceToman);
    emitNew<LedgerBankAddedState>(user);
}

void LedgerController::onBankEdited(std::shared_ptr<const LedgerBankEditedEvent> event) {
    const auto &bank = event->bank;
    const auto user = recordFor(event->user);
    if (!bank || !user)
        return;
    // The bank keeps its object (and the transactions its page loaded); the
    // edit brings its texts.
    if (const auto held = findById(user->bankList, bank->id); held && held != bank) {
        held->name = bank->name;
        held->description = bank->description;
    }
    emitNew<LedgerBankEditedState>(user);
}

void LedgerController::onBankDeleted(std::shared_ptr<const LedgerBankDeletedEvent> event) {
    const auto user = recordFor(event->user);
    if (!event->bank || !user)
        return;
    // The bank total holds the balances of the banks in the list: it changes
    // only when a bank of that id was there to leave it, by the balance the
    // list's object holds.
    if (const auto bank = findById(user->bankList, event->bank->id)) {
        removeAllById(user->bankList, bank->id);
        user->bankBalanceSum = subtractMoney(user->bankBalanceSum, bank->balance);
        user->bankBalanceSumToman = subtractMoney(user->bankBalanceSumToman, bank->balanceToman);
    }
    emitNew<LedgerBankDeletedState>(user);
}

void LedgerController::onBankTransactionAdded(std::shared_ptr<const LedgerBankTransactionAddedEvent> event) {
    const auto &record = event->bankTransaction;
    if (!record || !event->bank)
        return;
    // The record's own bank object (the event's when no record is current).
    const auto user = recordFor(nullptr);
    const std::shared_ptr<Bank> bank = user ? findById(user->bankList, event->bank->id) : event->bank;
    if (!bank || findById(bank->bankTransactions, record->id))
        return;
    const qint64 signedAmount =
        record->ioType == BankTransactionType::income ? record->cost : negateMoney(record->cost);
    const qint64 balance = addMoney(bank->balance, signedAmount);
    const qint64 total = user ? addMoney(user->bankBalanceSum, signedAmount) : 0;
    bank->bankTransactions.insert(bank->bankTransactions.begin(), record);
    sortNewestFirst(bank->bankTransactions);
    bank->balance = balance;
    bank->balanceToman = tomanFromRial(bank->balance);
    if (user) {
        user->bankBalanceSum = total;
        user->bankBalanceSumToman = tomanFromRial(total);
    }
    emitNew<LedgerBankTransactionAddedState>(bank, signedAmount);
}

void LedgerController::onBankTransactionDeleted(std::shared_ptr<const LedgerBankTransactionDeletedEvent> event) {
    const auto user = recordFor(event->user);
    const auto &record = event->bankTransaction;
    if (!user || !record)
        return;
    const auto bank = findById(user->bankList, record->bank);
    if (bank) {
        // Taking the record back: an income leaves the balance, an outcome returns.
        const bool income = record->ioType == BankTransactionType::income;
        const qint64 change = income ? negateMoney(record->cost) : record->cost;
        const qint64 changeToman = income ? negateMoney(record->costToman) : record->costToman;
        user->bankBalanceSum = addMoney(user->bankBalanceSum, change);
        bank->balance = addMoney(bank->balance, change);
        user->bankBalanceSumToman = addMoney(user->bankBalanceSumToman, changeToman);
        bank->balanceToman = tomanFromRial(bank->balance);
    }

    if (const auto &linked = record->bookTransaction) {
        if (const auto book = findById(user->bookList, linked->book)) {
            if (user->activeBook && user->activeBook->id == book->id) {
                Book &current = *user->activeBook;
                applyTransactionToBook(current, linked->cost, linked, true);
                if (record->accountPartyId) {
                    if (const auto party = findById(current.accountPartyList, *record->accountPartyId))
                        applyTransactionToParty(*party, *linked, true);
                }
            } else {
                book->bookTransactions.removeAll(linked->id);
            }
        }
    }

    if (bank)
        removeAllById(bank->bankTransactions, record->id);

    emitNew<LedgerBankTransactionDeletedState>();
}

// ---- Warehouse ----

void LedgerController::onCommodityAdded(std::shared_ptr<const LedgerCommodityAddedEvent> event) {
    const auto &commodity = event->commodity;
    const auto warehouse = warehouseFor(event->warehouse);
    if (!commodity || !warehouse || findById(warehouse->commodities, commodity->id))
        return;
    warehouse->commodities.insert(warehouse->commodities.begin(), commodity);
    warehouse->stockValue = addStockValue(warehouse->stockValue,
        stockValueTerm(commodity->amount, buyPriceOf(*commodity)));
    emitNew<LedgerCommodityAddedState>(warehouse);
}

void LedgerController::onCommodityEdited(std::shared_ptr<const LedgerCommodityEditedEvent> event) {
    const auto &edited = event->commodity;
    const auto warehouse = warehouseFor(event->warehouse);
    if (!edited || !warehouse)
        return;
    if (const auto held = findById(warehouse->commodities, edited->id); held && held != edited) {
        // Stock, buy price and movements are the warehouse's own; the edit
        // brings the texts, the sell price and the image, into the object
        // every page holds.
        Commodity *copy = held.get();
        copy->name = edited->name;
        copy->unit = edited->unit;
        copy->description = edited->description;
        copy->sellPrice = edited->sellPrice;
        // The Rial copy follows the sell price it is made from.
        copy->sellPriceRial = rialFromToman(copy->sellPrice);
        if (edited->imageId)
            copy->imageId = edited->imageId;
        if (edited->imageType)
            copy->imageType = edited->imageType;
    }
    emitNew<LedgerCommodityEditedState>(warehouse);
}

void LedgerController::onCommodityDeleted(std::shared_ptr<const LedgerCommodityDeletedEvent> event) {
    const auto warehouse = warehouseFor(event->warehouse);
    if (!event->commodity || !warehouse)
        return;
    // The stock value leaves with what the warehouse's object holds.
    const auto commodity = findById(warehouse->commodities, event->commodity->id);
    if (!commodity)
        return;
    removeAllById(warehouse->commodities, commodity->id);
    warehouse->stockValue = addStockValue(warehouse->stockValue,
        -stockValueTerm(commodity->amount, buyPriceOf(*commodity)));
    emitNew<LedgerCommodityDeletedState>(warehouse);
}

void LedgerController::onWarehouseIOAdded(std::shared_ptr<const LedgerWarehouseIOAddedEvent> event) {
    const auto &movement = event->movement;
    const auto user = recordFor(event->user);
    if (!movement || !user || !user->wareHouse)
        return;
    WareHouse &warehouse = *user->wareHouse;
    if (const auto commodity = findById(warehouse.commodities, movement->commodity)) {
        const qint64 buyPrice = buyPriceOf(*commodity);
        double stock = commodity->amount;
        if (movement->type == WarehouseIOType::income) {
            // The whole stock is valued at the new price.
            warehouse.stockValue = addStockValue(warehouse.stockValue, -stockValueTerm(stock, buyPrice));
            stock += movement->amount;
            warehouse.stockValue = addStockValue(warehouse.stockValue, stockValueTerm(stock, movement->price));
            commodity->buyPrice = movement->price;
            commodity->buyPriceRial = rialFromToman(movement->price);
        } else {
            warehouse.stockValue = addStockValue(warehouse.stockValue, -stockValueTerm(movement->amount, buyPrice));
            stock -= movement->amount;
            commodity->sellPrice = movement->price;
            commodity->sellPriceRial = rialFromToman(movement->price);
        }
        commodity->amount = roundStock(stock);
        if (commodity->movements)
            commodity->movements->insert(commodity->movements->begin(), movement);
    }
    emitNew<LedgerWarehouseIOAddedState>(user);
}

void LedgerController::onWarehouseIODeleted(std::shared_ptr<const LedgerWarehouseIODeletedEvent> event) {
    const auto &movement = event->movement;
    const auto warehouse = warehouseFor(event->warehouse);
    if (!movement || !warehouse)
        return;
    if (const auto commodity = findById(warehouse->commodities, movement->commodity)) {
        if (movement->type == WarehouseIOType::income) {
            warehouse->stockValue = addStockValue(warehouse->stockValue,
                -stockValueTerm(movement->amount, movement->price));
            commodity->amount -= movement->amount;
        } else {
            // An out movement took quantity x buy price from the stock value
            // when it was added (its own price is the sell price): the same
            // amount comes back, so adding and deleting it leaves the value
            // where it was.
            warehouse->stockValue = addStockValue(warehouse->stockValue,
                stockValueTerm(movement->amount, buyPriceOf(*commodity)));
            commodity->amount += movement->amount;
        }
        if (commodity->movements)
            removeAllById(*commodity->movements, movement->id);
    }
    emitNew<LedgerWarehouseIODeletedState>(warehouse);
}

// ---- Profile and logout ----

void LedgerController::onProfileUpdated(std::shared_ptr<const LedgerProfileUpdatedEvent> event) {
    const auto &edited = event->editedUser;
    const auto user = recordFor(event->user);
    if (!edited || !user)
        return;
    user->name = edited->name;
    user->cardNumber = edited->cardNumber;
    user->cardHolder = edited->cardHolder;
    saveUserName(user->name);  // not awaited
    saveCardNumber(user->cardNumber.value_or(QString()));
    saveCardHolder(user->cardHolder.value_or(QString()));
    emitNew<LedgerProfileUpdatedState>(user);
}

void LedgerController::onLogout(std::shared_ptr<const LedgerLogoutEvent>) {
    saveToken(QString());
    smsCreditCounter::set(0);
    saveActiveBookId(QString());
    m_user = nullptr;
    emitNew<LedgerLoggedOutState>();
}
