#pragma once

// Small records for ledger tests: a user with one current book of two
// parties, a second book, two banks and a warehouse of two commodities.

#include "core/records/MoneyUnits.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"

#include <QDateTime>
#include <QStringList>
#include <memory>
#include <optional>

namespace fixture {

// Hands the ledger an event made of `args`, as a page does.
template <typename E, typename... Args>
void send(const std::shared_ptr<LedgerController> &controller, Args &&...args) {
    controller->dispatch(std::make_shared<const E>(std::forward<Args>(args)...));
}

// A bank's record ids in their order.
inline QStringList recordIds(const Bank &bank) {
    QStringList ids;
    for (const auto &r : bank.bankTransactions)
        ids << r->id;
    return ids;
}

// A request for `user`'s current book, as a page of that record makes it:
// by the ledger when `user` is its current record (the change count now),
// else one made without it (an outdated record's, or the first one named).
inline LedgerRequest requestFor(const std::shared_ptr<LedgerController> &ledger, const std::shared_ptr<User> &user,
                                const QString &partyId = QString()) {
    if (user && user == ledger->user())
        return ledger->request(partyId);
    return LedgerRequest::forBook(user, user ? user->activeBook : nullptr, partyId);
}

inline const BookTransActionType in = BookTransActionType::income;
inline const BookTransActionType out = BookTransActionType::outcome;

inline QDateTime day(int n, int hour = 12) {
    return QDateTime(QDate(2024, 3, 1).addDays(n), QTime(hour, 0));
}

inline std::shared_ptr<AccountParty> party(const QString &id, qint64 debt = 0, qint64 claim = 0) {
    auto p = std::make_shared<AccountParty>();
    p->id = id;
    p->name = QStringLiteral("طرف ") + id;
    p->debtSum = debt;
    p->claimSum = claim;
    p->updateStatus();
    p->updatedAt = day(0);
    return p;
}

inline std::shared_ptr<WarehouseIO> line(const QString &id, const QString &commodity, double amount, qint64 price,
                                         WarehouseIOType type) {
    auto l = std::make_shared<WarehouseIO>();
    l->id = id;
    l->commodity = commodity;
    l->amount = amount;
    l->price = price;
    l->priceRial = rialFromToman(price);
    l->type = type;
    l->date = day(0);
    return l;
}

struct TransactionFields {
    TransactionFields(QString id, qint64 cost, BookTransActionType io, QString party, std::optional<QDateTime> date,
                    std::optional<QString> bank = {}, std::optional<QString> bankTransaction = {},
                    WarehouseIOList lines = {}, QString book = QStringLiteral("b1"))
        : id(std::move(id)), cost(cost), io(io), party(std::move(party)), date(std::move(date)),
          bank(std::move(bank)), bankTransaction(std::move(bankTransaction)), lines(std::move(lines)),
          book(std::move(book)) {}
    QString id;
    qint64 cost;
    BookTransActionType io;
    QString party;
    std::optional<QDateTime> date;
    std::optional<QString> bank;
    std::optional<QString> bankTransaction;
    WarehouseIOList lines;
    QString book;
};

inline std::shared_ptr<BookTransaction> transaction(const TransactionFields &fields) {
    auto t = std::make_shared<BookTransaction>();
    t->id = fields.id;
    t->cost = fields.cost;
    t->costToman = tomanFromRial(fields.cost);
    t->ioType = fields.io;
    t->accountParty = fields.party;
    t->book = fields.book;
    t->date = fields.date;
    t->bank = fields.bank;
    t->bankTransaction = fields.bankTransaction;
    t->commodities = fields.lines;
    t->isInvoice = !fields.lines.empty();
    t->haveCommodity = t->isInvoice;
    return t;
}

// A copy with its own identity (what a page or the server hands over).
inline std::shared_ptr<BookTransaction> copyOf(const std::shared_ptr<BookTransaction> &t) {
    return std::make_shared<BookTransaction>(*t);
}

inline std::shared_ptr<Commodity> commodity(const QString &id, double amount, std::optional<qint64> buy,
                                            qint64 sell = 0) {
    auto c = std::make_shared<Commodity>();
    c->id = id;
    c->name = QStringLiteral("کالا ") + id;
    c->unit = QStringLiteral("عدد");
    c->amount = amount;
    c->buyPrice = buy;
    c->sellPrice = sell;
    c->buyPriceRial = rialFromToman(buy.value_or(0));
    c->sellPriceRial = rialFromToman(sell);
    return c;
}

inline std::shared_ptr<Bank> bank(const QString &id, qint64 balance) {
    auto b = std::make_shared<Bank>();
    b->id = id;
    b->name = QStringLiteral("بانک ") + id;
    b->balance = balance;
    return b;
}

inline std::shared_ptr<BankTransaction> bankRecord(const QString &id, const QString &bankId, qint64 cost,
                                                   BankTransactionType io, std::optional<QDateTime> date) {
    auto r = std::make_shared<BankTransaction>();
    r->id = id;
    r->bank = bankId;
    r->cost = cost;
    r->costToman = tomanFromRial(cost);
    r->ioType = io;
    r->date = date;
    return r;
}

inline std::shared_ptr<Book> book(const QString &id, BookCurrency currency = BookCurrency::rial) {
    auto b = std::make_shared<Book>();
    b->id = id;
    b->name = QStringLiteral("دفتر ") + id;
    b->bookCurrency = currency;
    b->currency = currency == BookCurrency::toman ? QStringLiteral("تومان") : QStringLiteral("ریال");
    return b;
}

// Book b1 (current; parties p1 and p2), book b2; banks k1 (1,000,000) and k2
// (500,000); commodities c1 (stock 1, buy 30,000) and c2 (stock 5, buy
// 20,000, sell 25,000).
inline std::shared_ptr<User> user() {
    auto u = std::make_shared<User>();
    u->name = QStringLiteral("کاربر");
    u->phoneNumber = QStringLiteral("09120000000");
    auto b1 = book(QStringLiteral("b1"));
    b1->accountPartyList = {party(QStringLiteral("p1")), party(QStringLiteral("p2"))};
    u->bookList = {b1, book(QStringLiteral("b2"), BookCurrency::toman)};
    u->activeBook = b1;
    u->bankList = {bank(QStringLiteral("k1"), 1'000'000), bank(QStringLiteral("k2"), 500'000)};
    u->bankBalanceSum = 1'500'000;
    u->wareHouse = std::make_shared<WareHouse>();
    u->wareHouse->commodities = {commodity(QStringLiteral("c1"), 1, 30'000),
                                 commodity(QStringLiteral("c2"), 5, 20'000, 25'000)};
    u->wareHouse->stockValue = stockValueOf(u->wareHouse->commodities);  // 30,000 + 100,000
    return u;
}

inline QStringList idsOf(const BookTransactionList &list) {
    QStringList ids;
    for (const auto &t : list)
        ids << t->id;
    return ids;
}

// A controller without repositories, for every handler but the refresh.
inline std::shared_ptr<LedgerController> controller() {
    return makeController<LedgerController>(nullptr, nullptr, nullptr);
}

// Everything the handlers keep consistent, for before/after comparisons.
struct Snapshot {
    qint64 bookDebt, bookClaim, bookNet;
    BookStatus bookStatus;
    QList<qint64> partySums;  // debt, claim, net, status, Toman copies of each party
    QList<qint64> bankBalances;  // balance of each bank
    qint64 bankTotal;
    QList<double> stock;  // stock of each commodity
    StockValue stockValue;
    QStringList transactionIds;

    static Snapshot of(const User &u) {
        Snapshot s{};
        const Book &b = *u.activeBook;
        s.bookDebt = b.debtSum;
        s.bookClaim = b.claimSum;
        s.bookNet = b.netAmount;
        s.bookStatus = b.status;
        for (const auto &p : b.accountPartyList)
            s.partySums << p->debtSum << p->claimSum << p->netAmount << qint64(p->status) << p->debtSumToman
                        << p->claimSumToman << p->netAmountToman;
        for (const auto &k : u.bankList)
            s.bankBalances << k->balance;
        s.bankTotal = u.bankBalanceSum;
        for (const auto &c : u.wareHouse->commodities)
            s.stock << c->amount;
        s.stockValue = u.wareHouse->stockValue;
        s.transactionIds = idsOf(b.bookTransactions);
        return s;
    }

    bool operator==(const Snapshot &o) const {
        return bookDebt == o.bookDebt && bookClaim == o.bookClaim && bookNet == o.bookNet &&
               bookStatus == o.bookStatus && partySums == o.partySums && bankBalances == o.bankBalances &&
               bankTotal == o.bankTotal && stock == o.stock && stockValue == o.stockValue &&
               transactionIds == o.transactionIds;
    }
};

}  // namespace fixture
