// The stand-in server's banks: a book transaction that names a bank makes
// the linked bank transaction, and every sum follows from the records.

#include "DevState.h"

#include <QTest>

// Works on DevState directly, with no server or network running. Each test starts from one user
// with one bank of 1,000, one book and one party. Transactions are built by hand, linked to the
// bank and then stored.
class DevBanksTest : public QObject {
    Q_OBJECT

    DevState state;
    QString userId;
    QString bankId;

    // Builds the record without storing it. An empty bank leaves the key out altogether, which is
    // different from a key with an empty value.
    QJsonObject bookTransaction(const QString &bank, qint64 cost, const QString &ioType) {
        QJsonObject t{{QStringLiteral("id"), state.newId()},
                      {QStringLiteral("user"), userId},
                      {QStringLiteral("book"), QStringLiteral("b1")},
                      {QStringLiteral("accountParty"), QStringLiteral("p1")},
                      {QStringLiteral("cost"), QJsonValue(cost)},
                      {QStringLiteral("ioType"), ioType},
                      {QStringLiteral("type"), QStringLiteral("پوز")},
                      {QStringLiteral("date"), QStringLiteral("2024-03-01T10:00:00.000Z")}};
        if (!bank.isEmpty())
            t.insert(QStringLiteral("bank"), bank);
        return t;
    }

    // Reads the balance from the JSON the server would send and not from the stored record. The
    // result of find() is dereferenced, so the bank has to exist: don't call this after
    // removeBank().
    qint64 balance() {
        return state.bankJson(*state.find(state.banks, userId, bankId)).value(QLatin1String("balance")).toInteger();
    }

private Q_SLOTS:
    void init() {
        // One test object serves all test functions, so the state is replaced to shed the records
        // of the test before.
        state = DevState();
        DevUser user;
        user.name = QStringLiteral("کاربر");
        user.phoneNumber = QStringLiteral("09120000001");
        userId = state.addUser(user).id;
        bankId = state.newId();
        // The 1,000 here is the opening amount; the balances expected below are this plus or minus
        // the linked transactions.
        state.banks.append(QJsonObject{{QStringLiteral("id"), bankId},
                                       {QStringLiteral("user"), userId},
                                       {QStringLiteral("name"), QStringLiteral("ملت")},
                                       {QStringLiteral("balance"), QJsonValue(qint64(1'000))}});
        state.books.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("b1")},
                                       {QStringLiteral("user"), userId},
                                       {QStringLiteral("name"), QStringLiteral("دفتر")}});
        state.parties.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("p1")},
                                         {QStringLiteral("user"), userId},
                                         {QStringLiteral("book"), QStringLiteral("b1")},
                                         {QStringLiteral("name"), QStringLiteral("سارا")}});
    }

    // A cost of 250 on the opening 1,000 gives 1,000 + 250 = 1,250 for money in and 1,000 - 250 =
    // 750 for money out.
    void linkMovesTheBalance_data() {
        QTest::addColumn<QString>("ioType");
        QTest::addColumn<qint64>("balance");
        QTest::newRow("money in") << QStringLiteral("in") << qint64(1'250);
        QTest::newRow("money out") << QStringLiteral("out") << qint64(750);
    }
    void linkMovesTheBalance() {
        QFETCH(QString, ioType);
        QFETCH(qint64, balance);
        QJsonObject t = bookTransaction(bankId, 250, ioType);
        // Linking writes the new record's id into t, so it comes before the append, which stores a
        // copy. In the other order the stored transaction would lack its link.
        state.linkBankTransaction(t);
        state.transactions.append(t);
        QCOMPARE(state.bankTransactions.size(), 1);
        const QJsonObject record = state.bankTransactions.first();
        QCOMPARE(t.value(QLatin1String("bankTransaction")).toString(), record.value(QLatin1String("id")).toString());
        // The fetched column has the same name as the method and hides it, hence the explicit
        // this.
        QCOMPARE(this->balance(), balance);

        // Sent with the party (and its book) and the linked transaction.
        const QJsonObject sent = state.bankTransactionJson(record);
        QVERIFY(!sent.contains(QLatin1String("user")));
        QCOMPARE(sent.value(QLatin1String("type")).toString(), QStringLiteral("پوز"));
        QCOMPARE(sent.value(QLatin1String("ioType")).toString(), ioType);
        const QJsonObject party = sent.value(QLatin1String("accountParty")).toObject();
        QCOMPARE(party.value(QLatin1String("name")).toString(), QStringLiteral("سارا"));
        QCOMPARE(party.value(QLatin1String("book")).toObject().value(QLatin1String("name")).toString(),
                 QStringLiteral("دفتر"));
        QCOMPARE(sent.value(QLatin1String("bookTransaction")).toObject().value(QLatin1String("id")),
                 t.value(QLatin1String("id")));

        // The user record carries the moved balance too.
        const QJsonArray banks = state.userJson(*state.userById(userId)).value(QLatin1String("bankList")).toArray();
        QCOMPARE(banks.first().toObject().value(QLatin1String("balance")).toInteger(), balance);

        // Unlinking takes the bank record away, and the balance returns to 1,000 although the book
        // transaction is still in the state: the bank record is what moves the balance.
        state.unlinkBankTransaction(t);
        QVERIFY(state.bankTransactions.isEmpty());
        QCOMPARE(this->balance(), qint64(1'000));
    }

    // Both rows end the same way. The first has no bank key from the start; the second names an id
    // that no stored bank has.
    void aBankOfNobodyOrNoneMakesNoRecord_data() {
        QTest::addColumn<QString>("bank");
        QTest::newRow("no bank") << QString();
        QTest::newRow("unknown bank") << QStringLiteral("nope");
    }
    void aBankOfNobodyOrNoneMakesNoRecord() {
        QFETCH(QString, bank);
        QJsonObject t = bookTransaction(bank, 250, QStringLiteral("in"));
        state.linkBankTransaction(t);
        QVERIFY(state.bankTransactions.isEmpty());
        // For the unknown bank the key was there before the call, so linking has to remove it and
        // not just skip the record. A bank id that leads nowhere would otherwise stay in the
        // transaction.
        QVERIFY(!t.contains(QLatin1String("bank")));
        QVERIFY(!t.contains(QLatin1String("bankTransaction")));
    }

    void removingABankKeepsTheBookTransaction() {
        QJsonObject t = bookTransaction(bankId, 250, QStringLiteral("out"));
        // Linked and then stored, as in linkMovesTheBalance(), so that the stored copy carries
        // both keys which removeBank() has to clear.
        state.linkBankTransaction(t);
        state.transactions.append(t);
        // Removing the bank takes its bank transactions along. The book transaction stays, since
        // the book's own sums need it, but loses both keys that pointed at the removed records.
        state.removeBank(bankId);
        QVERIFY(state.banks.isEmpty());
        QVERIFY(state.bankTransactions.isEmpty());
        QCOMPARE(state.transactions.size(), 1);
        QVERIFY(!state.transactions.first().contains(QLatin1String("bank")));
        QVERIFY(!state.transactions.first().contains(QLatin1String("bankTransaction")));
    }
};

QTEST_GUILESS_MAIN(DevBanksTest)
#include "tst_devbanks.moc"
