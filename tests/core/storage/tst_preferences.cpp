/*
 * Checks that preferences keep their values across program starts, fall back to defaults and keep
 * the token out of the preferences file. A start is played by startProgram, which loads a new
 * Preferences object from the same file and secret store and puts it in the service registry; the
 * tests then call the free read and save functions, which take no store argument. Tests that need
 * odd file contents write them with writeRaw before the first start.
 */
#include "core/storage/Preferences.h"
#include "core/storage/SecretStore.h"
#include "core/ServiceRegistry.h"
#include "support/Await.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Every case runs on a machine of its own: an empty folder with the
// preferences file, and a secret store kept in memory.
class PreferencesTest : public QObject {
    Q_OBJECT

private:
    // Holds the preferences file, so it has to outlive each store registered during a test.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared by the successive Preferences objects of one test, which is how a saved token is
    // still there after a restart.
    std::shared_ptr<MemorySecretStore> m_secrets;

    QString settingsFile() const { return m_dir->filePath(QStringLiteral("preferences.ini")); }

    // A new store on the same file and secrets, as at the next start.
    void startProgram() {
        // Writes pending changes of the previous store to the file before it is dropped, so the
        // new one loads them. On the first start of a test there is none to sync.
        if (serviceRegistry().has<Preferences>())
            preferences().sync();
        serviceRegistry().clear();
        auto store = std::make_shared<Preferences>(settingsFile(), m_secrets);
        // Loading is finished before the store is registered, so nobody gets a half-loaded one
        // from the registry.
        awaitTask(store->load());
        serviceRegistry().put(store);
    }

    // Needs a started program, because it syncs the registered store first. An empty result can
    // mean an empty file or one that could not be opened, so a check that some text is missing
    // should first check that there is content.
    QByteArray fileContents() {
        preferences().sync();
        QFile file(settingsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    // Writes a raw value into the file, as another program or an older build could.
    void writeRaw(const QString &key, const QVariant &value) {
        // The local QSettings object writes its changes when it is destroyed at the end of this
        // method. Call this before startProgram, so that the value is there to be loaded.
        QSettings raw(settingsFile(), QSettings::IniFormat);
        raw.setValue(key, value);
    }

private slots:
    // Does not start the program, which leaves tests free to prepare the file first.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_secrets = std::make_shared<MemorySecretStore>();
        serviceRegistry().clear();
    }
    void cleanup() {
        // The registered store works on a file in m_dir, so it is released before the folder is
        // deleted.
        serviceRegistry().clear();
        m_dir.reset();
    }

    // These are the defaults the other tests build on. Intro, new user and the bank SMS notice
    // begin as true, the two tutorial flags as false, and the currency is rial.
    void freshMachine() {
        startProgram();
        QCOMPARE(readToken(), QString());
        QCOMPARE(readActiveBookId(), QString());
        QCOMPARE(readCardNumber(), QString());
        QCOMPARE(readCardHolder(), QString());
        QCOMPARE(readPhoneNumber(), QString());
        QCOMPARE(readUserName(), QString());
        QCOMPARE(readCurrency(), BookCurrency::rial);
        QVERIFY(readIntroFlag());
        QVERIFY(readNewUserFlag());
        QVERIFY(!readDashboardTutorialFlag());
        QVERIFY(!readMainTutorialFlag());
        QVERIFY(isBankSmsInfoPending());
        QCOMPARE(readSelectedNumbers(), QStringList());
    }

    void valuesSurviveARestart() {
        startProgram();
        saveToken(QStringLiteral("token-1"));
        saveActiveBookId(QStringLiteral("book-7"));
        // Currency and all five flags are set here to the opposite of their defaults, so a value
        // lost on the way to the file would show after the restart.
        saveCurrency(BookCurrency::toman);
        saveCardNumber(QStringLiteral("6037991234567890"));
        // Commas, semicolons, quotes, equals signs and a leading @ have a meaning in the INI
        // format of QSettings, and have to come back as plain characters.
        saveCardHolder(QStringLiteral("Ali, Reza; \"Sr\" = @home"));
        savePhoneNumber(QStringLiteral("09120000000"));
        awaitTask(saveUserName(QStringLiteral("سارا رضایی")));
        markIntroSeen();
        saveNewUserFlag(false);
        saveDashboardTutorialFlag(true);
        saveMainTutorialFlag(true);
        markBankSmsInfoShown();
        saveSelectedNumbers({QStringLiteral("+98700"), QStringLiteral("Bank Melli")});

        startProgram();
        QCOMPARE(readToken(), QStringLiteral("token-1"));
        QCOMPARE(readActiveBookId(), QStringLiteral("book-7"));
        QCOMPARE(readCurrency(), BookCurrency::toman);
        QCOMPARE(readCardNumber(), QStringLiteral("6037991234567890"));
        QCOMPARE(readCardHolder(), QStringLiteral("Ali, Reza; \"Sr\" = @home"));
        QCOMPARE(readPhoneNumber(), QStringLiteral("09120000000"));
        QCOMPARE(readUserName(), QStringLiteral("سارا رضایی"));
        QVERIFY(!readIntroFlag());
        QVERIFY(!readNewUserFlag());
        QVERIFY(readDashboardTutorialFlag());
        QVERIFY(readMainTutorialFlag());
        QVERIFY(!isBankSmsInfoPending());
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // comma inside the braces.
        QCOMPARE(readSelectedNumbers(), (QStringList{QStringLiteral("+98700"), QStringLiteral("Bank Melli")}));
    }

    // There is no restart or sync between saving and reading, so the values have to come from the
    // running store.
    void writesAreSeenAtOnce() {
        startProgram();
        saveActiveBookId(QStringLiteral("b1"));
        QCOMPARE(readActiveBookId(), QStringLiteral("b1"));
        saveNewUserFlag(true);
        QVERIFY(readNewUserFlag());
        saveSelectedNumbers({QStringLiteral("a")});
        QCOMPARE(readSelectedNumbers(), QStringList{QStringLiteral("a")});
    }

    void selectedNumbersRoundTrip_data() {
        QTest::addColumn<QStringList>("senders");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("one") << QStringList{QStringLiteral("+989120000000")};
        // QSettings separates list entries with commas in an INI file, so this single name must
        // not come back as two.
        QTest::newRow("one with a comma") << QStringList{QStringLiteral("Bank, Melli")};
        // A list with one empty text is not an empty list, and the two must stay apart after a
        // restart.
        QTest::newRow("one empty text") << QStringList{QString()};
        // This is the text QSettings itself writes for an invalid value, so stored unprotected it
        // would be read back as nothing.
        QTest::newRow("one looking like a marker") << QStringList{QStringLiteral("@Invalid()")};
        QTest::newRow("three") << QStringList{QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("بانک")};
    }
    void selectedNumbersRoundTrip() {
        QFETCH(QStringList, senders);
        startProgram();
        // Gives the next save something to replace. If saving an empty list were to write nothing,
        // "old" would return after the restart.
        saveSelectedNumbers({QStringLiteral("old")});
        saveSelectedNumbers(senders);
        startProgram();
        QCOMPARE(readSelectedNumbers(), senders);
    }

    // A stored value of another kind is ignored, not converted. Rows that look true and rows that
    // look false are both needed: a converted 0 would switch off the intro flag, while a converted
    // 1 would switch on the tutorial flags.
    void flagsStoredAsSomethingElseGiveTheDefault_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("number 0") << QVariant(0);
        QTest::newRow("number 1") << QVariant(1);
        QTest::newRow("text yes") << QVariant(QStringLiteral("yes"));
        QTest::newRow("text no") << QVariant(QStringLiteral("no"));
        QTest::newRow("upper-case TRUE") << QVariant(QStringLiteral("TRUE"));
        QTest::newRow("upper-case FALSE") << QVariant(QStringLiteral("FALSE"));
        QTest::newRow("empty text") << QVariant(QString());
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("true"), QStringLiteral("false")});
    }
    void flagsStoredAsSomethingElseGiveTheDefault() {
        QFETCH(QVariant, stored);
        // The keys of the five flags checked below. Each gets the same stored value, so the
        // differing results can only come from their defaults.
        for (const char *key : {"intro", "newUser", "dashboardTut", "mainTut", "bankSmsShow"})
            writeRaw(QString::fromLatin1(key), stored);
        startProgram();
        QVERIFY(readIntroFlag());
        QVERIFY(readNewUserFlag());
        QVERIFY(!readDashboardTutorialFlag());
        QVERIFY(!readMainTutorialFlag());
        QVERIFY(isBankSmsInfoPending());
    }

    void currencyWords_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<BookCurrency>("expected");
        QTest::newRow("toman") << QStringLiteral("تومان") << BookCurrency::toman;
        QTest::newRow("rial") << QStringLiteral("ریال") << BookCurrency::rial;
        // Only the Persian word selects toman. The Latin spelling falls back to rial, as does
        // empty text.
        QTest::newRow("latin Toman") << QStringLiteral("Toman") << BookCurrency::rial;
        QTest::newRow("empty") << QString() << BookCurrency::rial;
    }
    void currencyWords() {
        QFETCH(QString, stored);
        writeRaw(QStringLiteral("currency"), stored);
        startProgram();
        // QTEST compares with the "expected" column of the current row, so that column needs no
        // QFETCH.
        QTEST(readCurrency(), "expected");
    }

    void currencyIsStoredAsItsPersianWord() {
        startProgram();
        saveCurrency(BookCurrency::toman);
        QCOMPARE(preferences().text(QStringLiteral("currency")), QStringLiteral("تومان"));
        saveCurrency(BookCurrency::rial);
        QCOMPARE(preferences().text(QStringLiteral("currency")), QStringLiteral("ریال"));
        QCOMPARE(readCurrency(), BookCurrency::rial);
    }

    void tokenNeverReachesTheFile() {
        const QString token = QStringLiteral("eyJ-very-secret-token");
        startProgram();
        saveToken(token);
        // Gives the file some content, so that the checks for the missing token do not pass on an
        // empty file.
        saveUserName(QStringLiteral("Sara"));
        QVERIFY(!fileContents().isEmpty());
        QVERIFY(!fileContents().contains(token.toUtf8()));
        // The key's name must be absent too, not just its value.
        QVERIFY(!fileContents().contains("token"));
        QCOMPARE(awaitTask(m_secrets->read(QStringLiteral("token"))), token);
        startProgram();
        QCOMPARE(readToken(), token);
        // Repeated after a restart, because loading the token must not copy it into the file
        // either.
        QVERIFY(!fileContents().contains(token.toUtf8()));
    }

    void logoutKeepsTheUsersName() {
        startProgram();
        saveToken(QStringLiteral("t"));
        saveActiveBookId(QStringLiteral("b1"));
        awaitTask(saveUserName(QStringLiteral("Sara")));
        // Saving empty text is how a token or book id is cleared. Both must still read as empty
        // after the restart, while the user's name is untouched.
        saveToken(QString());
        saveActiveBookId(QString());
        startProgram();
        QCOMPARE(readToken(), QString());
        QCOMPARE(readActiveBookId(), QString());
        QCOMPARE(readUserName(), QStringLiteral("Sara"));
    }

    void savedUserNameIsOnDiskOnceAwaited() {
        startProgram();
        awaitTask(saveUserName(QStringLiteral("Sara")));
        QSettings other(settingsFile(), QSettings::IniFormat);
        QCOMPARE(other.value(QStringLiteral("userName")).toString(), QStringLiteral("Sara"));
    }

    void textsThatLookLikeOtherTypesStayTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("digits") << QStringLiteral("0012");
        // Read as a number this would come back as 12, without its leading zeros.
        QTest::newRow("true") << QStringLiteral("true");
        QTest::newRow("comma list") << QStringLiteral("a, b");
        // QSettings uses this prefix for values it has serialised, so the text must not be decoded
        // when it is loaded.
        QTest::newRow("at sign") << QStringLiteral("@Variant(abc)");
        QTest::newRow("empty") << QString();
    }
    void textsThatLookLikeOtherTypesStayTexts() {
        QFETCH(QString, text);
        startProgram();
        saveCardHolder(text);
        startProgram();
        QCOMPARE(readCardHolder(), text);
    }
};

// These tests need no window either, so they run on a plain QCoreApplication.
QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
