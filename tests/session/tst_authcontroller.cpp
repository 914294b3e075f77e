// The sign-in road: input checks, requests, and the start of a session.

#include "core/net/ApiClient.h"
#include "core/records/Book.h"
#include "core/storage/LocalRecordStore.h"
#include "core/storage/Preferences.h"
#include "core/storage/SecretStore.h"
#include "core/ServiceRegistry.h"
#include "core/SmsCreditCounter.h"
#include "core/records/User.h"
#include "session/AuthController.h"
#include "home/data/LedgerController.h"
#include "home/data/UserRepository.h"
#include "support/Await.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QTest>

namespace {

// The expected messages are compared letter for letter with what the controller reports, so a
// change of wording there has to be made here too.
const QString invalidPhone = QStringLiteral("یک شماره همراه معتبر وارد کنید");
const QString emptyPassword = QStringLiteral("رمزعبور را وارد کنید");
const QString shortPassword = QStringLiteral("طول رمزعبور حداقل باید ۶ کاراکتر باشد");
const QString emptyName = QStringLiteral("نام و نام خانوادگی را وارد کنید");
const QString mismatch = QStringLiteral("تکرار رمزعبور با رمزعبور وارد شده یکسان نیست");

}  // namespace

class AuthControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // Returns a reference to the added account, so a test can still change it, for instance to
    // make it unverified, before the controller asks the server. The id that books are attached to
    // is read from it as well.
    DevUser &addAccount(const QString &phone = QStringLiteral("09121234567")) {
        DevUser user;
        user.name = QStringLiteral("مینا");
        user.phoneNumber = phone;
        user.password = QStringLiteral("secret1");
        user.cardNumber = QStringLiteral("6037990000000000");
        user.smsCredit = 42;
        return env->server().state().addUser(user);
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        // Controllers and tests take their client, store and repositories from the registry, so it
        // is filled before any test body runs.
        env->fillRegistry();
    }
    void cleanup() { env.reset(); }

    void loginChecks_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Ten digits, one short of the eleven in the numbers that are accepted.
        QTest::newRow("10 characters") << QStringLiteral("0912123456") << QStringLiteral("secret1") << invalidPhone;
        QTest::newRow("spaces only") << QStringLiteral("           ") << QStringLiteral("secret1") << invalidPhone;
        // With both fields empty only the phone message appears, which fixes the order of the
        // checks.
        QTest::newRow("empty phone before empty password") << QString() << QString() << invalidPhone;
        QTest::newRow("empty password") << QStringLiteral("09121234567") << QString() << emptyPassword;
        // Blank counts as empty: the message is the one for a missing password, not the one for a
        // short password.
        QTest::newRow("password of spaces") << QStringLiteral("09121234567") << QStringLiteral("      ") << emptyPassword;
        QTest::newRow("5 characters") << QStringLiteral("09121234567") << QStringLiteral("12345") << shortPassword;
        // Nine characters as typed, but five once the outer spaces are gone. The length is
        // measured without them, and 5 is below the minimum of 6.
        QTest::newRow("5 characters inside spaces") << QStringLiteral("09121234567") << QStringLiteral("  12345  ")
                                                    << shortPassword;
    }
    void loginChecks() {
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, message);
        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        controller->add<AuthLoginEvent>(phone, password);
        // Events are handled asynchronously, so the state is waited for rather than read straight
        // after add().
        QVERIFY(states.waitFor<AuthInvalidState>());
        // Exactly two states: loading first, then the refusal. Loading is announced even when the
        // input fails its check.
        QCOMPARE(states.count(), 2);
        QVERIFY(stateAs<AuthLoadingState>(states.states()[0]));
        QCOMPARE(states.last<AuthInvalidState>()->message, message);
        // A refused input must not reach the server at all.
        QVERIFY(env->server().requests().isEmpty());
    }

    void signupChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("message");
        // All four fields are unusable here, yet the name's message is the one shown, so the name
        // is checked first.
        QTest::newRow("name of spaces first") << QStringLiteral("  ") << QString() << QString() << QString() << emptyName;
        // The passwords are empty too, which shows that the phone number is checked before them.
        QTest::newRow("phone") << QStringLiteral("نام") << QStringLiteral("0912") << QString() << QString() << invalidPhone;
        // Both entries match, so the length is the only thing left to refuse.
        QTest::newRow("short password") << QStringLiteral("نام") << QStringLiteral("09121234567") << QStringLiteral("123")
                                        << QStringLiteral("123") << shortPassword;
        // The two entries are compared as typed. Outer spaces are not forgiven here, unlike in the
        // length check at login.
        QTest::newRow("trailing space differs") << QStringLiteral("نام") << QStringLiteral("09121234567")
                                                << QStringLiteral("secret1") << QStringLiteral("secret1 ") << mismatch;
    }
    void signupChecks() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        controller->add<AuthSignupEvent>(name, phone, password, repeated);
        QVERIFY(states.waitFor<AuthInvalidState>());
        QVERIFY(stateAs<AuthLoadingState>(states.states()[0]));
        QCOMPARE(states.last<AuthInvalidState>()->message, message);
        QVERIFY(env->server().requests().isEmpty());
    }

    void signupSendsLatinDigitsAndMarksNewUser() {
        // Cleared first, so that the flag found set at the end must come from this signup.
        saveNewUserFlag(false);
        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        // The name has spaces around it, and the phone number and password contain Persian digits,
        // to show which fields are changed on the way out.
        controller->add<AuthSignupEvent>(QStringLiteral(" سارا "), QStringLiteral("۰۹۱۲۷۷۷۶۶۵۵"),
                                         QStringLiteral("رمز۱۲۳۴۵"), QStringLiteral("رمز۱۲۳۴۵"));
        QVERIFY(states.waitFor<AuthSignedUpState>());
        QCOMPARE(states.last<AuthSignedUpState>()->result.value(), QStringLiteral("ثبت نام با موفقیت انجام شد"));
        const QJsonObject sent = env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("users/signup")).first().json();
        // The name is sent just as typed, outer spaces included.
        QCOMPARE(sent.value(QLatin1String("name")).toString(), QStringLiteral(" سارا "));
        QCOMPARE(sent.value(QLatin1String("phoneNumber")).toString(), QStringLiteral("09127776655"));
        // Digits inside the password are converted while its letters stay. The same password typed
        // with Latin digits therefore reaches the server as the same text.
        QCOMPARE(sent.value(QLatin1String("password")).toString(), QStringLiteral("رمز12345"));
        QCOMPARE(sent.value(QLatin1String("gateWay")).toString(), QStringLiteral("Direct"));
        QVERIFY(readNewUserFlag());
    }

    void loginStartsTheSession() {
        DevUser &account = addAccount();
        // Only the first book is given a currency, which must turn up in the preferences further
        // down.
        const QString bookA = env->addBook(account.id, QStringLiteral("الف"), QStringLiteral("تومان"));
        env->addBook(account.id, QStringLiteral("ب"));
        // The old client and store are kept here because login puts new ones into the registry,
        // and both pairs are compared afterwards.
        const auto oldClient = serviceRegistry().get<ApiClient>();
        const auto oldStore = serviceRegistry().get<LocalRecordStore>();
        QVERIFY(oldStore->isOpen());

        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        // Typed in Persian digits. The account is stored under the Latin form, so the login
        // succeeds only if the number is converted first.
        controller->add<AuthLoginEvent>(QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷"), QStringLiteral("secret1"));
        QVERIFY(states.waitFor<AuthLoggedInState>());
        const auto &result = states.last<AuthLoggedInState>()->result;
        // A refused login ends in the same state, so the result itself has to be checked before
        // its value is used.
        QVERIFY2(isResultSuccess(result), qPrintable(result.isFailure() ? result.error() : QString()));

        // Preferences: token (in the secret store only), contact details, the first book.
        const QString token = readToken();
        QVERIFY(!token.isEmpty());
        // Reading the secret store is a task, so it is awaited. Its token must equal the one
        // readToken() gives.
        QCOMPARE(awaitTask(env->secrets()->read(QStringLiteral("token"))), token);
        QFile file(preferences().fileName());
        // Writes pending settings to disk, so the search below sees the file as it really stands
        // and not an older one.
        preferences().sync();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(token.toUtf8()));
        QCOMPARE(readPhoneNumber(), QStringLiteral("09121234567"));
        QCOMPARE(readUserName(), QStringLiteral("مینا"));
        QCOMPARE(readCardNumber(), QStringLiteral("6037990000000000"));
        // addAccount() sets no card holder, and the missing value is read back as empty text.
        QCOMPARE(readCardHolder(), QString());
        QCOMPARE(result.value()->activeBook->id, bookA);
        QCOMPARE(result.value()->activeBook, result.value()->bookList.front());
        // Only the ledger saves the current book, when it takes the record.
        QCOMPARE(readActiveBookId(), QString());
        // setUser() is what stores the current book and its currency. The id was still empty one
        // line earlier, and it is bookA straight after.
        makeController<LedgerController>(nullptr, nullptr, nullptr)->setUser(result.value());
        QCOMPARE(readActiveBookId(), bookA);
        QCOMPARE(readCurrency(), BookCurrency::toman);
        // The credit set in addAccount() arrives with the login record.
        QCOMPARE(smsCreditCounter::value(), 42);

        // A new registry: the new client carries the token, the old store was
        // closed and a new one opened.
        const auto newClient = serviceRegistry().get<ApiClient>();
        QVERIFY(newClient != oldClient);
        QCOMPARE(newClient->authorizationHeader(), QByteArray("Bearer ") + token.toUtf8());
        // The old client was made before there was a token and isn't changed later, so its header
        // still ends after the word Bearer. Code that wants to act for the signed-in user has to
        // fetch the client from the registry again.
        QCOMPARE(oldClient->authorizationHeader(), QByteArray("Bearer "));
        QVERIFY(!oldStore->isOpen());
        QVERIFY(serviceRegistry().get<LocalRecordStore>()->isOpen());

        // The page's own controller keeps its old repository, which still works.
        controller->add<AuthLoginEvent>(QStringLiteral("09121234567"), QStringLiteral("wrongpass"));
        QVERIFY(states.waitFor<AuthLoggedInState>());
        QCOMPARE(states.last<AuthLoggedInState>()->result.error(), QStringLiteral("شماره همراه یا رمز عبور اشتباه است"));
        // A failed attempt leaves the token of the running session in place.
        QCOMPARE(readToken(), token);
    }

    void savedBookIsChosenAtLogin() {
        DevUser &account = addAccount();
        env->addBook(account.id, QStringLiteral("الف"));
        const QString bookB = env->addBook(account.id, QStringLiteral("ب"));
        // The second book is saved as the current one, because the first would be chosen without
        // any saved id and would prove nothing.
        saveActiveBookId(bookB);
        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        controller->add<AuthLoginEvent>(QStringLiteral("09121234567"), QStringLiteral("secret1"));
        QVERIFY(states.waitFor<AuthLoggedInState>());
        QCOMPARE(states.last<AuthLoggedInState>()->result.value()->activeBook->id, bookB);
    }

    void loginWithoutBooksLeavesBookPreferences() {
        addAccount();
        // Both values are set beforehand to something recognisable, so that clearing or
        // overwriting them would show.
        saveActiveBookId(QStringLiteral("old"));
        saveCurrency(BookCurrency::toman);
        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        controller->add<AuthLoginEvent>(QStringLiteral("09121234567"), QStringLiteral("secret1"));
        QVERIFY(states.waitFor<AuthLoggedInState>());
        // Without books there is none to choose, so the login succeeds with a null active book.
        // Code that uses the record has to allow for that.
        QVERIFY(!states.last<AuthLoggedInState>()->result.value()->activeBook);
        QCOMPARE(readActiveBookId(), QStringLiteral("old"));
        QCOMPARE(readCurrency(), BookCurrency::toman);
    }

    void incompleteAnswerSavesNothing_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("token without name")
            << QByteArray(R"({"token":"abc","id":"1","phoneNumber":"0912","wareHouse":{"id":"w","commodities":[]}})");
        QTest::newRow("name without token")
            << QByteArray(R"({"name":"x","id":"1","phoneNumber":"0912","wareHouse":{"id":"w","commodities":[]}})");
        // A number in place of the text is treated like a missing token and is not converted to
        // "5".
        QTest::newRow("token of the wrong type")
            << QByteArray(R"({"token":5,"name":"x","id":"1","phoneNumber":"0912","wareHouse":{"id":"w","commodities":[]}})");
    }
    void incompleteAnswerSavesNothing() {
        QFETCH(QByteArray, answer);
        const auto storeBefore = serviceRegistry().get<LocalRecordStore>();
        // Despite its name, failNext() here plans an answer with status 200. The request itself
        // succeeds and only the content is unusable, so no account has to be added.
        env->server().failNext(QStringLiteral("POST"), QStringLiteral("users/login"),
                               DevResponse::raw(200, answer, "application/json"));
        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        controller->add<AuthLoginEvent>(QStringLiteral("09121234567"), QStringLiteral("secret1"));
        QVERIFY(states.waitFor<AuthLoggedInState>());
        QCOMPARE(states.last<AuthLoggedInState>()->result.error(), QStringLiteral("خطا محتوای متنی ندارد"));
        // Nothing is saved in part: in the first row the token was readable, yet it isn't kept
        // because the name was missing.
        QCOMPARE(readToken(), QString());
        QCOMPARE(readUserName(), QString());
        // The session start was never reached, so the registry still holds the same store, and it
        // is open.
        QCOMPARE(serviceRegistry().get<LocalRecordStore>(), storeBefore);
        QVERIFY(storeBefore->isOpen());
    }

    void refusedLoginChangesNothing() {
        addAccount();
        const auto clientBefore = serviceRegistry().get<ApiClient>();
        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        // Seven characters pass the length check, so it is the server that refuses the login.
        controller->add<AuthLoginEvent>(QStringLiteral("09121234567"), QStringLiteral("badpass"));
        QVERIFY(states.waitFor<AuthLoggedInState>());
        QCOMPARE(states.last<AuthLoggedInState>()->result.error(), QStringLiteral("شماره همراه یا رمز عبور اشتباه است"));
        // The same client object shows that the registry was not refilled.
        QCOMPARE(serviceRegistry().get<ApiClient>(), clientBefore);
        QCOMPARE(readToken(), QString());
    }

    void verificationStartsTheSessionWithoutChoosingABook() {
        DevUser &account = addAccount();
        // Changed through the reference after the account was added, so that the server now
        // expects this code.
        account.verified = false;
        account.verifyCode = QStringLiteral("4821");
        env->addBook(account.id, QStringLiteral("الف"));
        // No saved book, so an id found at the end could only come from the verification.
        saveActiveBookId(QString());
        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        // The code is typed in Persian digits and must match the Latin 4821 that the server holds.
        controller->add<AuthVerifyCodeEvent>(QStringLiteral("09121234567"), QStringLiteral("۴۸۲۱"));
        QVERIFY(states.waitFor<AuthCodeVerifiedState>());
        const auto &result = states.last<AuthCodeVerifiedState>()->result;
        QVERIFY(isResultSuccess(result));
        // The account does have a book, yet none is chosen here. Login would have taken the first
        // one.
        QVERIFY(!result.value()->activeBook);
        QCOMPARE(readActiveBookId(), QString());
        QVERIFY(!readToken().isEmpty());
        // As after a login, the registry's client must already carry the new token.
        QCOMPARE(serviceRegistry().get<ApiClient>()->authorizationHeader(), QByteArray("Bearer ") + readToken().toUtf8());
    }

    void wrongCodeAndResend() {
        DevUser &account = addAccount();
        account.verified = false;
        account.verifyCode = QStringLiteral("4821");
        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        controller->add<AuthVerifyCodeEvent>(QStringLiteral("09121234567"), QStringLiteral("1111"));
        QVERIFY(states.waitFor<AuthCodeVerifiedState>());
        // The refusal arrives as an error inside the verified state, not as a state of its own.
        QCOMPARE(states.last<AuthCodeVerifiedState>()->result.error(), QStringLiteral("کد تایید اشتباه است"));
        // Runs on the same controller, so a wrong code must not block asking for another. The
        // number is again converted to Latin digits before it is sent.
        controller->add<AuthResendCodeEvent>(QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷"));
        QVERIFY(states.waitFor<AuthCodeResentState>());
        QCOMPARE(states.last<AuthCodeResentState>()->result.value(), QStringLiteral("کد با موفقیت ارسال شد"));
        QCOMPARE(env->server().requestsTo(QStringLiteral("POST"), QStringLiteral("users/resendCode")).first().json()
                     .value(QLatin1String("phoneNumber")).toString(),
                 QStringLiteral("09121234567"));
    }

    void countdownAllowsResend() {
        auto controller = makeController<AuthController>();
        StateRecorder<AuthController> states(controller);
        controller->add<AuthCountdownFinishedEvent>();
        QVERIFY(states.waitFor<AuthResendAllowedState>());
        // A single state and no loading before it, since the end of the countdown asks the server
        // for nothing.
        QCOMPARE(states.count(), 1);
    }
};

// Runs with a QCoreApplication only. These tests use no widgets, and adding any would require
// QTEST_MAIN instead.
QTEST_GUILESS_MAIN(AuthControllerTest)
#include "tst_authcontroller.moc"
