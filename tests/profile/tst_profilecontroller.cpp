// Profile changes and logout through the stand-in server.

#include "core/records/User.h"
#include "core/storage/Preferences.h"
#include "profile/ProfileController.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QTest>

class ProfileControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    DevUser *user = nullptr;

private Q_SLOTS:
    void init() {
        // QTest calls init before each test and each data row, so a stopped server or a revoked
        // token from one logout row does not carry over to the next.
        env = std::make_unique<TestEnvironment>();
        user = &env->signIn();
    }
    // Drops the old environment before init builds another. Assigning in init alone would
    // construct the new one while the old one was still alive.
    void cleanup() { env.reset(); }

    void emptyNameIsRefusedBeforeAnyBusyState() {
        auto controller = makeController<ProfileController>();
        StateRecorder<ProfileController> states(controller);
        // A name of spaces counts as empty, the same as the missing name in the next event.
        controller->add<ProfileEditEvent>(QStringLiteral("   "), QString(), QString());
        controller->add<ProfileEditEvent>(QString(), QString(), QString());
        // Two events should give two states. The next check wants both to be refusals, so a
        // loading state in place of one of them fails the test.
        QVERIFY(states.waitForCount(2));
        QCOMPARE(states.countOf<ProfileInvalidState>(), 2);
        QCOMPARE(states.last<ProfileInvalidState>()->message, QStringLiteral("نام را وارد کنید"));
        // The refusal must happen locally, with no request sent.
        QVERIFY(env->server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("user")).isEmpty());
    }

    void editSendsLatinCardDigits() {
        auto controller = makeController<ProfileController>();
        StateRecorder<ProfileController> states(controller);
        controller->add<ProfileEditEvent>(QStringLiteral(" نام تازه"), QStringLiteral("۶۰۳۷۹۹۱۲۳۴۵۶۷۸۹۰"),
                                          QStringLiteral("صاحب کارت"));
        QVERIFY(states.waitFor<ProfileEditedState>());
        // The first recorded state has to be the loading one, in contrast to a refused name, which
        // skips it.
        QVERIFY(stateAs<ProfileLoadingState>(states.states().front()));
        const auto &result = states.last<ProfileEditedState>()->result;
        QVERIFY(isResultSuccess(result));
        // The leading space survives: blank names are refused, but an accepted name is passed on
        // as typed.
        QCOMPARE(result.value()->name, QStringLiteral(" نام تازه"));
        QCOMPARE(result.value()->cardNumber.value_or(QString()), QStringLiteral("6037991234567890"));
        QVERIFY(result.value()->bookList.empty());
        // The request is checked as well as the answer, since it shows that the Persian digits
        // were converted before sending and not by the server.
        const QJsonObject sent = env->server().requestsTo(QStringLiteral("PATCH"), QStringLiteral("user")).first().json();
        QCOMPARE(sent.value(QLatin1String("cardNumber")).toString(), QStringLiteral("6037991234567890"));
        QCOMPARE(sent.value(QLatin1String("name")).toString(), QStringLiteral(" نام تازه"));
    }

    void editAnswerMissingCreditIsNoContent() {
        // Replaces the server's answer to the next PATCH of the user, so it has to be set before
        // the event is added. The body has an id, name and phone number but no credit.
        env->server().failNext(QStringLiteral("PATCH"), QStringLiteral("user"),
                               DevResponse::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("1")},
                                                             {QStringLiteral("name"), QStringLiteral("x")},
                                                             {QStringLiteral("phoneNumber"), QStringLiteral("0912")}}));
        auto controller = makeController<ProfileController>();
        StateRecorder<ProfileController> states(controller);
        controller->add<ProfileEditEvent>(QStringLiteral("x"), QString(), QString());
        QVERIFY(states.waitFor<ProfileEditedState>());
        // A failed edit also ends in ProfileEditedState; the failure is in its result, not in a
        // separate state type.
        QCOMPARE(states.last<ProfileEditedState>()->result.error(), QStringLiteral("خطا محتوای متنی ندارد"));
    }

    void logout_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("expected");
        // The first column selects the set-up in logout(). "answers" matches no branch there and
        // leaves the server as it is.
        QTest::newRow("success") << "answers" << true << QStringLiteral("خروج از حساب با موفقیت انجام شد");
        // The expected text is the server's own message from the 400 answer. With no answer at
        // all, as in the last row, a general error text takes its place.
        QTest::newRow("server refuses") << "refuses" << false << QStringLiteral("نشست یافت نشد");
        // A 401 means the server has no such session left: logged out already.
        QTest::newRow("session already ended") << "ended" << true
                                               << QStringLiteral("خروج از حساب با موفقیت انجام شد");
        QTest::newRow("no answer") << "stopped" << false << QStringLiteral("خطای نامشخص");
    }
    void logout() {
        QFETCH(QString, server);
        QFETCH(bool, success);
        QFETCH(QString, expected);
        if (server == QLatin1String("refuses"))
            env->server().failNext(QStringLiteral("POST"), QStringLiteral("users/logout"),
                                   DevResponse::message(400, QStringLiteral("نشست یافت نشد")));
        else if (server == QLatin1String("ended"))
            env->server().state().revokeToken(readToken());
        else if (server == QLatin1String("stopped"))
            env->server().stop();
        auto controller = makeController<ProfileController>();
        StateRecorder<ProfileController> states(controller);
        controller->add<ProfileLogoutEvent>();
        // Success and failure both end in this state, so the wait is the same for all rows and the
        // result tells them apart.
        QVERIFY(states.waitFor<ProfileLoggedOutState>());
        const auto &result = states.last<ProfileLoggedOutState>()->result;
        QCOMPARE(isResultSuccess(result), success);
        // A result holds either a value or an error. The check above has made sure that `success`
        // matches the result, so only the side that exists is read.
        QCOMPARE(success ? result.value() : result.error(), expected);
    }
};

QTEST_GUILESS_MAIN(ProfileControllerTest)
#include "tst_profilecontroller.moc"
