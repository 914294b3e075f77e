#include "DevState.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <cstdio>

namespace {
const QString idKey = QStringLiteral("id");
const QString userKey = QStringLiteral("user");
}  // namespace

// The counter makes ids unique within one DevState, and the random part makes them differ between
// runs. The counter goes up with each call, so two ids from the same object differ even when their
// salts happen to match.
QString DevState::newId() {
    // Ids look like the server's: 24 hexadecimal digits.
    const quint64 counter = m_nextId++;
    const quint64 salt = QRandomGenerator::global()->generate64() & 0xFFFFFFFFull;
    // Both parts are zero-padded to a fixed width, 8 digits of salt and 16 of counter. With salt
    // 0xab and counter 1 the id is "000000ab" followed by "0000000000000001".
    return QStringLiteral("%1%2").arg(salt, 8, 16, QLatin1Char('0')).arg(counter, 16, 16, QLatin1Char('0'));
}

QString DevState::now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// An id that is already set is kept, and a user stored under the same id is replaced. The returned
// reference points into m_users, so copy what you need from it before adding another user.
DevUser &DevState::addUser(DevUser user) {
    if (user.id.isEmpty())
        user.id = newId();
    // Copied before the move below, since user.id can't be relied on once user has been moved
    // from.
    const QString id = user.id;
    m_users.insert(id, std::move(user));
    return m_users[id];
}

DevUser *DevState::userById(const QString &id) {
    auto found = m_users.find(id);
    return found == m_users.end() ? nullptr : &found.value();
}

// A linear scan, because m_users is keyed by id. Nothing here enforces unique phone numbers, and
// QHash has no defined order, so with duplicates either user may be returned.
DevUser *DevState::userByPhone(const QString &phoneNumber) {
    for (auto it = m_users.begin(); it != m_users.end(); ++it)
        if (it->phoneNumber == phoneNumber)
            return &it.value();
    return nullptr;
}

DevUser *DevState::userByToken(const QString &token) {
    if (token.isEmpty())
        return nullptr;
    const auto found = m_sessions.constFind(token);
    // A session can outlive its user. The second lookup then gives nullptr, the same answer as for
    // an unknown token.
    return found == m_sessions.constEnd() ? nullptr : userById(found.value());
}

// The token is "t" plus two ids, 49 characters in all. Earlier tokens of the user stay valid, so
// one user can be signed in several times, and revokeToken ends one session without touching the
// others.
QString DevState::issueToken(const QString &userId) {
    const QString token = QStringLiteral("t") + newId() + newId();
    m_sessions.insert(token, userId);
    return token;
}

void DevState::revokeToken(const QString &token) {
    m_sessions.remove(token);
}

QString DevState::newVerifyCode(DevUser &user) {
    // bounded(9000) yields 0 to 8999, so the code runs from 1000 to 9999 and has four digits
    // without padding. It overwrites the user's previous code.
    user.verifyCode = QString::number(1000 + QRandomGenerator::global()->bounded(9000));
    std::printf("nivaro-devserver: verification code for %s: %s\n", qPrintable(user.phoneNumber),
                qPrintable(user.verifyCode));
    // Output to a pipe or a file is normally buffered in blocks. Without the flush the code could
    // stay unseen while someone waits to type it in.
    std::fflush(stdout);
    return user.verifyCode;
}

// Returns copies, so editing a result leaves the table as it was, and the table may be changed
// while the result is being looped over. Use find to edit a stored record.
DevState::Records DevState::owned(const Records &table, const QString &userId, const QString &key,
                                  const QString &value) const {
    Records found;
    for (const QJsonObject &record : table) {
        if (record.value(userKey).toString() != userId)
            continue;
        // An empty key turns this filter off. A missing field reads as an empty string, so a key
        // given with an empty value also matches records that lack the field.
        if (!key.isEmpty() && record.value(key).toString() != value)
            continue;
        found.append(record);
    }
    return found;
}

// The reference points into books and lasts until that list changes. Read the id from it at once,
// as seedDemo does.
const QJsonObject &DevState::addBook(const QString &userId, const QString &name, const QString &description,
                                     const QString &currency) {
    books.append(QJsonObject{{idKey, newId()},
                             {userKey, userId},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("description"), description},
                             {QStringLiteral("currency"), currency}});
    return books.last();
}

// A record of another user gives nullptr just like a missing one, so callers answer both cases
// alike. The pointer allows editing in place, but appending to the table or removing from it makes
// the pointer invalid.
QJsonObject *DevState::find(Records &table, const QString &userId, const QString &id) {
    for (QJsonObject &record : table)
        if (record.value(idKey).toString() == id && record.value(userKey).toString() == userId)
            return &record;
    return nullptr;
}

void DevState::touchParty(const QString &userId, const QString &partyId) {
    // A party that is gone, or that belongs to another user, is skipped silently.
    if (QJsonObject *party = find(parties, userId, partyId))
        party->insert(QStringLiteral("updatedAt"), now());
}

void DevState::removeWhere(Records &table, const std::function<bool(const QJsonObject &)> &match) {
    // remove_if moves the kept records to the front in their old order, and erase cuts off the
    // rest. The order matters because the lists are read as oldest first.
    table.erase(std::remove_if(table.begin(), table.end(), match), table.end());
}

// The record is taken by value, so removing the owner changes the copy and the stored record keeps
// it. Without the owner, find and owned would no longer see the record.
QJsonObject DevState::publicJson(QJsonObject record) {
    record.remove(userKey);
    return record;
}

// A book counts money received ("in") as debt and money paid as claim; a
// party the other way round.
QJsonObject DevState::sums(const QString &key, const QString &id, bool partySide) const {
    qint64 debt = 0;
    qint64 claim = 0;
    for (const QJsonObject &transaction : transactions) {
        // Transactions are matched by the book or party id alone, without the owner, so this
        // relies on ids being unique across users.
        if (transaction.value(key).toString() != id)
            continue;
        const qint64 cost = transaction.value(QLatin1String("cost")).toInteger();
        const bool in = transaction.value(QLatin1String("ioType")).toString() == QLatin1String("in");
        // For the demo party with 12,500,000 "in" and 4,000,000 "out", partySide is true: "in"
        // equals it and goes to claim, "out" differs and goes to debt. The result is debtSum
        // 4,000,000 and claimSum 12,500,000. For the book the same two amounts change places. An
        // ioType other than "in" counts as "out".
        if (in != partySide)
            debt += cost;
        else
            claim += cost;
    }
    return QJsonObject{{QStringLiteral("debtSum"), QJsonValue(debt)}, {QStringLiteral("claimSum"), QJsonValue(claim)}};
}

QJsonObject DevState::partyJson(const QJsonObject &party) const {
    QJsonObject out = publicJson(party);
    const QJsonObject totals = sums(QStringLiteral("accountParty"), party.value(idKey).toString(), true);
    // insert replaces an existing key, so totals that a stored record happened to carry give way
    // to the computed ones.
    for (auto it = totals.begin(); it != totals.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QJsonObject DevState::bookJson(const QJsonObject &book, bool withLists) const {
    QJsonObject out = publicJson(book);
    const QString bookId = book.value(idKey).toString();
    // The id is read from the book passed in, and false selects the book's side of the debt and
    // claim rule.
    const QJsonObject totals = sums(QStringLiteral("book"), bookId, false);
    for (auto it = totals.begin(); it != totals.end(); ++it)
        out.insert(it.key(), it.value());
    // Without the lists the answer still carries the sums, which come from the transactions and
    // not from the lists built here.
    if (withLists) {
        QJsonArray partyList;
        for (const QJsonObject &party : parties)
            if (party.value(QLatin1String("book")).toString() == bookId)
                partyList.append(partyJson(party));
        QJsonArray transactionList;
        for (const QJsonObject &transaction : transactions)
            if (transaction.value(QLatin1String("book")).toString() == bookId)
                transactionList.append(publicJson(transaction));
        out.insert(QStringLiteral("accountPartyList"), partyList);
        out.insert(QStringLiteral("bookTransactions"), transactionList);
    }
    return out;
}

QJsonObject DevState::userJson(const DevUser &user) const {
    QJsonArray bookList;
    for (const QJsonObject &book : owned(books, user.id))
        bookList.append(bookJson(book, true));
    // Accounts newest first, as the program puts a new one in front.
    QJsonArray bankList;
    for (const QJsonObject &bank : owned(banks, user.id))
        bankList.prepend(bankJson(bank));
    // Newest first: a commodity created goes to the front, where the
    // program's ledger puts it.
    QJsonArray commodityList;
    for (const QJsonObject &commodity : owned(commodities, user.id))
        commodityList.prepend(publicJson(commodity));
    // The fields are listed by hand, which keeps password and verifyCode out of the answer. A new
    // DevUser field has to be added here before clients see it.
    QJsonObject json{
        {QStringLiteral("id"), user.id},
        {QStringLiteral("name"), user.name},
        {QStringLiteral("phoneNumber"), user.phoneNumber},
        {QStringLiteral("smsCredit"), QJsonValue(user.smsCredit)},
        {QStringLiteral("bookList"), bookList},
        {QStringLiteral("bankList"), bankList},
        {QStringLiteral("wareHouse"),
         QJsonValue(QJsonObject{{QStringLiteral("id"), QString(QStringLiteral("w") + user.id)},
                                {QStringLiteral("commodities"), commodityList}})},
    };
    // The card fields are left out when empty, so a client sees a missing key and not an empty
    // string.
    if (!user.cardNumber.isEmpty())
        json.insert(QStringLiteral("cardNumber"), user.cardNumber);
    if (!user.cardHolder.isEmpty())
        json.insert(QStringLiteral("cardHolder"), user.cardHolder);
    return json;
}

void DevState::seedDemo() {
    // Makes a second call harmless: once a user has the demo number, no further books, banks or
    // commodities are added.
    if (userByPhone(demoPhoneNumber()))
        return;
    DevUser demo;
    demo.name = QStringLiteral("علی رضایی");
    demo.phoneNumber = demoPhoneNumber();
    demo.password = demoPassword();
    demo.cardNumber = QStringLiteral("6037991234567890");
    demo.cardHolder = QStringLiteral("علی رضایی");
    demo.smsCredit = 120;
    const QString userId = addUser(demo).id;

    // The lambda hides the member function of the same name, so the call inside needs this-> to
    // reach the member. It returns the new book's id, which the parties and transactions below
    // refer to.
    auto addBook = [&](const QString &name, const QString &description, const QString &currency) {
        return this->addBook(userId, name, description, currency).value(idKey).toString();
    };
    auto addParty = [&](const QString &bookId, const QString &name, const QString &phone) {
        const QString id = newId();
        parties.append(QJsonObject{{idKey, id}, {userKey, userId}, {QStringLiteral("book"), bookId},
                                   {QStringLiteral("name"), name}, {QStringLiteral("phoneNumber"), phone},
                                   {QStringLiteral("updatedAt"), now()}});
        return id;
    };
    // Appends straight to transactions. The record names no bank and has no invoice lines, so
    // there is no bank link to make and no stock to move.
    auto addTransaction = [&](const QString &bookId, const QString &partyId, qint64 cost, bool in, int daysAgo,
                              const QString &type, const QString &description) {
        const QString id = newId();
        QJsonObject record{{idKey, id},
                           {userKey, userId},
                           {QStringLiteral("book"), bookId},
                           {QStringLiteral("accountParty"), partyId},
                           {QStringLiteral("cost"), QJsonValue(cost)},
                           {QStringLiteral("ioType"), in ? QStringLiteral("in") : QStringLiteral("out")},
                           {QStringLiteral("haveCommodity"), false},
                           {QStringLiteral("commodities"), QJsonArray()},
                           {QStringLiteral("type"), type},
                           {QStringLiteral("date"),
                            QDateTime::currentDateTimeUtc().addDays(-daysAgo).toString(Qt::ISODateWithMs)}};
        // The key is left out when there is no text, because linkBankTransaction and
        // invoiceLinesOf test for its presence before copying it.
        if (!description.isEmpty())
            record.insert(QStringLiteral("description"), description);
        transactions.append(record);
        return id;
    };

    const QString shop = addBook(QStringLiteral("دفتر فروشگاه"), QStringLiteral("حساب مشتریان فروشگاه"),
                                 QStringLiteral("تومان"));
    const QString sara = addParty(shop, QStringLiteral("سارا احمدی"), QStringLiteral("09121111111"));
    const QString reza = addParty(shop, QStringLiteral("رضا کریمی"), QStringLiteral("09122222222"));
    const QString nima = addParty(shop, QStringLiteral("نیما مرادی"), QStringLiteral("09123333333"));
    addTransaction(shop, sara, 12'500'000, true, 12, QStringLiteral("کارت به کارت"), QStringLiteral("پیش پرداخت"));
    addTransaction(shop, sara, 4'000'000, false, 6, QStringLiteral("نقدی"), {});
    addTransaction(shop, reza, 7'800'000, false, 3, QStringLiteral("چک"), QStringLiteral("خرید پارچه"));
    addTransaction(shop, nima, 2'350'000, true, 1, QStringLiteral("پوز"), {});
    // Cancels the line above: this party ends with 2,350,000 in both sums, a settled account.
    addTransaction(shop, nima, 2'350'000, false, 0, QStringLiteral("نقدی"), {});

    const QString home = addBook(QStringLiteral("دفتر شخصی"), QString(), QStringLiteral("ریال"));
    const QString maryam = addParty(home, QStringLiteral("مریم"), QString());
    addTransaction(home, maryam, 3'000'000, false, 20, QStringLiteral("نقدی"), QStringLiteral("قرض"));

    // No bank transactions are seeded, so the balances stored here are also the ones bankJson
    // first reports.
    banks.append(QJsonObject{{idKey, newId()}, {userKey, userId}, {QStringLiteral("name"), QStringLiteral("بانک ملت")},
                             {QStringLiteral("description"), QStringLiteral("حساب جاری")},
                             {QStringLiteral("balance"), QJsonValue(qint64(185'000'000))}});
    banks.append(QJsonObject{{idKey, newId()}, {userKey, userId}, {QStringLiteral("name"), QStringLiteral("صندوق")},
                             {QStringLiteral("description"), QString()},
                             {QStringLiteral("balance"), QJsonValue(qint64(12'400'000))}});
    commodities.append(QJsonObject{{idKey, newId()}, {userKey, userId}, {QStringLiteral("name"), QStringLiteral("پارچه کتان")},
                                   {QStringLiteral("unit"), QStringLiteral("متر")},
                                   {QStringLiteral("description"), QString()},
                                   {QStringLiteral("amount"), 42.5},
                                   {QStringLiteral("buyPrice"), 180000},
                                   {QStringLiteral("sellPrice"), 230000}});
    commodities.append(QJsonObject{{idKey, newId()}, {userKey, userId}, {QStringLiteral("name"), QStringLiteral("دکمه")},
                                   {QStringLiteral("unit"), QStringLiteral("بسته")},
                                   {QStringLiteral("description"), QStringLiteral("بسته ۱۰۰ عددی")},
                                   {QStringLiteral("amount"), 15},
                                   {QStringLiteral("buyPrice"), 45000},
                                   {QStringLiteral("sellPrice"), 60000}});
}

// Storing under a folder and name already in use replaces the old bytes.
void DevState::putImage(const QString &folder, const QString &fileName, QByteArray bytes) {
    m_images.insert(folder + QLatin1Char('/') + fileName, std::move(bytes));
}

// The pointer refers to the stored bytes and not to a copy. Use it before the next putImage or
// removeImage.
const QByteArray *DevState::image(const QString &folder, const QString &fileName) const {
    const auto found = m_images.constFind(folder + QLatin1Char('/') + fileName);
    return found == m_images.constEnd() ? nullptr : &found.value();
}

void DevState::removeImage(const QString &folder, const QString &fileName) {
    m_images.remove(folder + QLatin1Char('/') + fileName);
}
