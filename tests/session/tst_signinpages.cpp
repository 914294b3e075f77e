// The login and sign-up pages: checks before any request, the spinner, the
// answers, the field limits, the terms dialog, and navigation that always
// leaves exactly one page.

#include "support/PageWindow.h"

#include "core/storage/Preferences.h"
#include "core/records/User.h"
#include "session/AuthController.h"
#include "home/HomePage.h"
#include "session/LoginPage.h"
#include "session/PhoneVerificationPage.h"
#include "session/RegisterPage.h"
#include "session/SubmitArea.h"
#include "session/TermsDialog.h"
#include "session/TermsNotice.h"
#include "support/TestEnvironment.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/TextButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

const QString post = QStringLiteral("POST");

// Clears first, so the text replaces what was there. The characters then go in through typeText()
// rather than setText(), as a user would enter them. An empty text leaves the field empty.
void type(OutlinedTextField *field, const QString &text) {
    field->lineEdit()->clear();
    typeText(field->lineEdit(), text);
}

// Puts an account straight into the server's state, so a test can log in, or collide with a taken
// number, without signing up first. It leaves no request behind to disturb the counts.
DevUser &addUser(TestEnvironment &env, const QString &name, const QString &phone, const QString &password) {
    DevUser user;
    user.name = name;
    user.phoneNumber = phone;
    user.password = password;
    return env.server().state().addUser(user);
}

}  // namespace

// Drives both forms through their widgets and compares three things: the banner, the page on top,
// and the requests the server received. Input refused by the form must leave the request list
// empty, while input refused by the server leaves the page and its fields as they were. Tests that
// need to see the spinner hold the server's answer, look at the busy form and then release it.
class SignInPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    // A new server for each test, so users and requests from one test cannot be counted in the
    // next.
    void init() {
        env = std::make_unique<TestEnvironment>();
        env->fillRegistry();
    }
    void cleanup() {
        // Runs before the reset, while the server and registry are still there for work that is
        // left over.
        PageWindow::settle();
        env.reset();
    }

    void loginInputIsCheckedBeforeAnyRequest_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // The phone number is checked before the password: with nothing typed both are wrong, and
        // this is the message shown.
        const QString badPhone = QStringLiteral("یک شماره همراه معتبر وارد کنید");
        QTest::newRow("nothing typed") << "" << "" << badPhone;
        // One digit short of the eleven a number needs, with a valid password, so only the phone
        // can be the cause.
        QTest::newRow("ten digits") << "0912123456" << "123456" << badPhone;
        QTest::newRow("no password") << "09121234567" << "" << QStringLiteral("رمزعبور را وارد کنید");
        // Six spaces would satisfy the minimum length of six if they were counted. They are
        // treated as no password at all.
        QTest::newRow("spaces only") << "09121234567" << "      " << QStringLiteral("رمزعبور را وارد کنید");
        // Seven characters as typed but five without the outer spaces, so the length is measured
        // after trimming.
        QTest::newRow("five characters") << "09121234567" << " 12345 "
                                         << QStringLiteral("طول رمزعبور حداقل باید ۶ کاراکتر باشد");
    }
    void loginInputIsCheckedBeforeAnyRequest() {
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, message);
        PageWindow ui;
        auto *page = ui.open(new LoginPage);
        type(page->phoneField(), phone);
        type(page->passwordField(), password);
        QTest::mouseClick(page->submitArea()->button(), Qt::LeftButton);
        QTRY_COMPARE(ui.bannerText(), message);
        QCOMPARE(ui.bannerType(), MySnackbarType::error);
        QVERIFY(!page->submitArea()->isBusy());
        // No path is given, so a request of whatever kind would fail the test.
        QVERIFY(env->server().requests().isEmpty());
        QCOMPARE(ui.top<LoginPage>(), page);
        // The refusal must not clear what the user typed.
        QCOMPARE(page->phoneField()->text(), phone);
    }

    void loginOpensHomeWithAWelcome() {
        addUser(*env, QStringLiteral("سارا احمدی"), QStringLiteral("09121234567"), QStringLiteral("pass1234"));
        // Keeps the login unanswered, so the busy state lasts long enough to be checked.
        env->server().holdAnswers(post, QStringLiteral("users/login"));
        PageWindow ui;
        auto *page = ui.open(new LoginPage);
        // Kept apart from the page, which is replaced by home before the controller is checked.
        const auto controller = page->controller();
        // Persian digits are sent as Latin ones.
        type(page->phoneField(), QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷"));
        type(page->passwordField(), QStringLiteral("pass1234"));
        QTest::mouseClick(page->submitArea()->button(), Qt::LeftButton);
        // A busy form sends nothing more: not before the controller has
        // answered, nor through the hidden button.
        page->submitArea()->button()->click();
        QTRY_VERIFY(page->submitArea()->isBusy());
        page->submitArea()->button()->click();
        // Three presses so far and a single request waiting. The later count of sent requests
        // confirms that none followed.
        QTRY_COMPARE(env->server().heldCount(), 1);
        env->server().releaseHeld();
        QTRY_VERIFY(ui.top<HomePage>());
        // Home replaced the login page and is not stacked on it, so there is no form to go back
        // to.
        QCOMPARE(ui.depth(), 1);
        QCOMPARE(ui.top<HomePage>()->user()->name, QStringLiteral("سارا احمدی"));
        QCOMPARE(ui.bannerText(), QStringLiteral("سارا احمدی عزیز خوش آمدید"));
        QCOMPARE(ui.bannerType(), MySnackbarType::success);
        QVERIFY(controller->isClosed());
        // A successful login stores the token; the refused login below must leave it empty.
        QVERIFY(!readToken().isEmpty());
        const auto sent = env->server().requestsTo(post, QStringLiteral("users/login"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value(QLatin1String("phoneNumber")).toString(), QStringLiteral("09121234567"));
    }

    void refusedLoginKeepsThePage() {
        addUser(*env, QStringLiteral("سارا"), QStringLiteral("09121234567"), QStringLiteral("pass1234"));
        PageWindow ui;
        auto *page = ui.open(new LoginPage);
        type(page->phoneField(), QStringLiteral("09121234567"));
        // Long enough to pass the form's own checks, so the refusal comes from the server.
        type(page->passwordField(), QStringLiteral("wrong-pass"));
        QTest::mouseClick(page->submitArea()->button(), Qt::LeftButton);
        QTRY_COMPARE(ui.bannerText(), QStringLiteral("شماره همراه یا رمز عبور اشتباه است"));
        QCOMPARE(ui.bannerType(), MySnackbarType::error);
        QCOMPARE(ui.top<LoginPage>(), page);
        QVERIFY(!page->submitArea()->isBusy());
        QCOMPARE(page->passwordField()->text(), QStringLiteral("wrong-pass"));
        QVERIFY(readToken().isEmpty());
    }

    // Enter and the button must lead to the same check on both forms, hence the four combinations.
    void enterInTheLastFieldSubmits_data() {
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("byButton");
        QTest::newRow("login, Enter") << true << false;
        QTest::newRow("login, button") << true << true;
        QTest::newRow("sign-up, Enter") << false << false;
        QTest::newRow("sign-up, button") << false << true;
    }
    // Uses input that the form refuses, because a successful submit would replace the page whose
    // focus is checked afterwards.
    void enterInTheLastFieldSubmits() {
        QFETCH(bool, login);
        QFETCH(bool, byButton);
        PageWindow ui;
        // The two forms are different types, so each branch hands over what the common part needs:
        // the page, its last field, its submit area and the expected message.
        Page *page = nullptr;
        QLineEdit *lastField = nullptr;
        SubmitArea *submit = nullptr;
        QString refusal;
        if (login) {
            auto *form = ui.open(new LoginPage);
            type(form->phoneField(), QStringLiteral("09121234567"));
            // Five characters, one fewer than the minimum.
            type(form->passwordField(), QStringLiteral("12345"));
            page = form;
            lastField = form->passwordField()->lineEdit();
            submit = form->submitArea();
            refusal = QStringLiteral("طول رمزعبور حداقل باید ۶ کاراکتر باشد");
        } else {
            auto *form = ui.open(new RegisterPage);
            type(form->nameField(), QStringLiteral("علی"));
            type(form->phoneField(), QStringLiteral("09121234567"));
            type(form->passwordField(), QStringLiteral("123456"));
            // Also six characters long, so the length is fine and only the comparison can fail.
            type(form->repeatedPasswordField(), QStringLiteral("654321"));
            page = form;
            lastField = form->repeatedPasswordField()->lineEdit();
            submit = form->submitArea();
            refusal = QStringLiteral("تکرار رمزعبور با رمزعبور وارد شده یکسان نیست");
        }
        if (byButton) {
            QTest::mouseClick(submit->button(), Qt::LeftButton);
        } else {
            // The key goes to the last field, and focus must be there first for the focus check
            // below to mean anything.
            lastField->setFocus();
            QTest::keyClick(lastField, Qt::Key_Return);
        }
        QTRY_COMPARE(ui.bannerText(), refusal);
        QVERIFY(!submit->isBusy());
        // The refused form keeps the keyboard where it was, so a further
        // Enter cannot reach the page's other buttons and leave the page.
        QWidget *focus = QApplication::focusWidget();
        // Both sides of the choice have to be QWidget pointers; the button and the line edit have
        // no implicit conversion to each other.
        QCOMPARE(focus, byButton ? static_cast<QWidget *>(submit->button()) : lastField);
        // The second Enter goes to whatever has the focus now. If focus had moved to the link to
        // the other form, this would open that page and the next check would fail.
        QTest::keyClick(focus, Qt::Key_Return);
        QCOMPARE(ui.navigator()->top(), page);
        QCOMPARE(ui.depth(), 1);
        QVERIFY(env->server().requests().isEmpty());
    }

    // Complements the button presses tried above: Enter goes through the password field, which the
    // hidden submit button cannot block.
    void enterWhileBusySendsNothingMore() {
        addUser(*env, QStringLiteral("سارا"), QStringLiteral("09121234567"), QStringLiteral("pass1234"));
        env->server().holdAnswers(post, QStringLiteral("users/login"));
        PageWindow ui;
        auto *page = ui.open(new LoginPage);
        type(page->phoneField(), QStringLiteral("09121234567"));
        type(page->passwordField(), QStringLiteral("pass1234"));
        QLineEdit *password = page->passwordField()->lineEdit();
        // The same field gets both Enter keys, before and during the request.
        password->setFocus();
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_VERIFY(page->submitArea()->isBusy());
        QTest::keyClick(password, Qt::Key_Return);
        // Checked before the release, while a second login would still be waiting next to the
        // first.
        QTRY_COMPARE(env->server().heldCount(), 1);
        env->server().releaseHeld();
        QTRY_VERIFY(ui.top<HomePage>());
        QCOMPARE(env->server().requestsTo(post, QStringLiteral("users/login")).size(), 1);
    }

    void fieldsStopAtTheirLimit_data() {
        QTest::addColumn<bool>("login");
        // An index into the list built in the test body, so the numbers here must follow the order
        // of the fields there.
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("limit");
        QTest::newRow("login phone") << true << 0 << 11;
        QTest::newRow("login password") << true << 1 << 24;
        QTest::newRow("sign-up name") << false << 0 << 24;
        QTest::newRow("sign-up phone") << false << 1 << 11;
        QTest::newRow("sign-up password") << false << 2 << 24;
        QTest::newRow("sign-up repeated password") << false << 3 << 24;
    }
    void fieldsStopAtTheirLimit() {
        QFETCH(bool, login);
        QFETCH(int, field);
        QFETCH(int, limit);
        PageWindow ui;
        QList<OutlinedTextField *> fields;
        // Login has the phone at 0 and the password at 1. Sign-up starts with the name, which
        // moves the phone to 1 and the passwords to 2 and 3.
        if (login) {
            auto *page = ui.open(new LoginPage);
            fields = {page->phoneField(), page->passwordField()};
        } else {
            auto *page = ui.open(new RegisterPage);
            fields = {page->nameField(), page->phoneField(), page->passwordField(), page->repeatedPasswordField()};
        }
        OutlinedTextField *target = fields[field];
        // Thirty is more than both limits, 11 and 24. Digits are used because the phone fields
        // have to accept them too, so the limit alone decides the final size.
        typeText(target->lineEdit(), QString(30, QLatin1Char('7')));
        QCOMPARE(target->text().size(), limit);
    }

    void passwordsAreHidden() {
        PageWindow ui;
        auto *login = ui.open(new LoginPage);
        QCOMPARE(login->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(login->phoneField()->lineEdit()->echoMode(), QLineEdit::Normal);
        // The login page's fields are checked before this page opens; its pointer is not used
        // afterwards.
        auto *signup = ui.open(new RegisterPage);
        QCOMPARE(signup->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(signup->repeatedPasswordField()->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(signup->nameField()->lineEdit()->echoMode(), QLineEdit::Normal);
    }

    void pagesReplaceEachOther() {
        PageWindow ui;
        auto *login = ui.open(new LoginPage);
        // Each controller is fetched while its page is on top, since the page cannot be asked
        // after it has been replaced.
        const auto loginController = login->controller();
        QTest::mouseClick(login->registerButton(), Qt::LeftButton);
        QTRY_VERIFY(ui.top<RegisterPage>());
        QCOMPARE(ui.depth(), 1);
        QVERIFY(loginController->isClosed());

        auto *signup = ui.top<RegisterPage>();
        const auto signupController = signup->controller();
        // A new page must bring its own controller, not the closed one of the page before.
        QVERIFY(signupController != loginController);
        QTest::mouseClick(signup->loginButton(), Qt::LeftButton);
        QTRY_VERIFY(ui.top<LoginPage>());
        QCOMPARE(ui.depth(), 1);
        // The controller closes with its page in this direction as well, so going back and forth
        // leaves none of the two open.
        QVERIFY(signupController->isClosed());
    }

    void backStaysOnThePage() {
        PageWindow ui;
        auto *login = ui.open(new LoginPage);
        ui.window->back();
        // Comparing pointers shows that it is still the same page, not a new one of the same kind.
        QCOMPARE(ui.top<LoginPage>(), login);
        // Escape is sent to the window and must have as little effect as a direct back().
        QTest::keyClick(ui.window.get(), Qt::Key_Escape);
        QCOMPARE(ui.top<LoginPage>(), login);
        auto *signup = ui.open(new RegisterPage);
        ui.window->back();
        QCOMPARE(ui.top<RegisterPage>(), signup);
    }

    void termsTextsKeepTheirZeroWidthNonJoiners() {
        PageWindow ui;
        TermsNotice *notice = ui.open(new LoginPage)->termsNotice();
        QStringList shown;
        // The notice is made of several labels, so their texts are collected first. The list then
        // looks for one label with exactly this text, not for a part of a longer one.
        for (const QLabel *label : notice->findChildren<QLabel *>())
            shown << label->text();
        QVERIFY(shown.contains(QStringLiteral("استفاده از برنامه را می\u200Cپذیرید.")));
        const QString terms = TermsDialog::termsText();
        // The word is passed as the failure message, which tells which of the five lost its
        // joiner.
        for (const QString &word : {QStringLiteral("دسترسی\u200Cها"), QStringLiteral("می\u200Cشود"),
                                    QStringLiteral("نرم\u200Cافزار"), QStringLiteral("ایندکس\u200Cگذاری"),
                                    QStringLiteral("داده\u200Cکاوی")})
            QVERIFY2(terms.contains(word), qPrintable(word));
        // The same word with its joiner dropped. The loop is content with one correct occurrence,
        // while this rules out a damaged one elsewhere in the text.
        QVERIFY(!terms.contains(QStringLiteral("نرمافزار")));
    }

    void termsDialogCloses_data() {
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("byAction");
        QTest::newRow("login, read") << true << true;
        QTest::newRow("login, tap outside") << true << false;
        QTest::newRow("sign-up, read") << false << true;
        QTest::newRow("sign-up, tap outside") << false << false;
    }
    void termsDialogCloses() {
        QFETCH(bool, login);
        QFETCH(bool, byAction);
        PageWindow ui;
        // Both pages carry the same kind of notice, so the rest of the test does not depend on the
        // page.
        TermsNotice *notice = login ? ui.open(new LoginPage)->termsNotice() : ui.open(new RegisterPage)->termsNotice();
        QTest::mouseClick(notice->termsButton(), Qt::LeftButton);
        // Exactly one dialog must be open, which also makes the call to first() below valid.
        QTRY_COMPARE(ui.openLayers<TermsDialog>().size(), 1);
        TermsDialog *dialog = ui.openLayers<TermsDialog>().first();
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("شرایط و قوانین"));
        QCOMPARE(dialog->actionButtons().size(), 1);
        QCOMPARE(dialog->actionButtons().first()->text(), QStringLiteral("مطالعه کردم"));
        // The two ways out are the dialog's single button and a tap on the area around it.
        if (byAction)
            QTest::mouseClick(dialog->actionButtons().first(), Qt::LeftButton);
        else
            ui.tapBarrier(dialog);
        // After this the dialog pointer is no longer used. The depth of 1 shows that the page
        // under the dialog is still the one page.
        QTRY_VERIFY(ui.openLayers<TermsDialog>().isEmpty());
        QCOMPARE(ui.depth(), 1);
    }

    void signupInputIsCheckedBeforeAnyRequest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("message");
        // Every field is wrong here, yet the name is reported, so it is checked first. Spaces
        // alone do not count as a name.
        QTest::newRow("name of spaces first") << "   " << "" << "" << "" << QStringLiteral("نام و نام خانوادگی را وارد کنید");
        // The name and both passwords are valid, which leaves the four-digit number as the only
        // cause.
        QTest::newRow("short phone") << "علی" << "0912" << "123456" << "123456"
                                     << QStringLiteral("یک شماره همراه معتبر وارد کنید");
        // The repeated password is compared with its trailing space. If both were trimmed first,
        // they would match and the form would be sent.
        QTest::newRow("trailing space differs") << "علی" << "09121234567" << "123456" << "123456 "
                                                << QStringLiteral("تکرار رمزعبور با رمزعبور وارد شده یکسان نیست");
    }
    void signupInputIsCheckedBeforeAnyRequest() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        PageWindow ui;
        auto *page = ui.open(new RegisterPage);
        type(page->nameField(), name);
        type(page->phoneField(), phone);
        type(page->passwordField(), password);
        type(page->repeatedPasswordField(), repeated);
        QTest::mouseClick(page->submitArea()->button(), Qt::LeftButton);
        QTRY_COMPARE(ui.bannerText(), message);
        // The refusal is made by the form itself, before the server hears of it.
        QVERIFY(env->server().requests().isEmpty());
        QCOMPARE(ui.top<RegisterPage>(), page);
        QVERIFY(!page->submitArea()->isBusy());
    }

    void signupOpensVerificationForTheNumberAsTyped() {
        // As with login, the held answer makes the busy state visible.
        env->server().holdAnswers(post, QStringLiteral("users/signup"));
        PageWindow ui;
        auto *page = ui.open(new RegisterPage);
        const auto controller = page->controller();
        // The two spaces between the names are deliberate: the request must carry them unchanged.
        type(page->nameField(), QStringLiteral("رضا  محمدی"));
        // Typed in Persian digits, the number takes two forms below: the verification page gets it
        // as typed, while the request carries 09127654321.
        type(page->phoneField(), QStringLiteral("۰۹۱۲۷۶۵۴۳۲۱"));
        type(page->passwordField(), QStringLiteral("secret1"));
        type(page->repeatedPasswordField(), QStringLiteral("secret1"));
        QTest::mouseClick(page->submitArea()->button(), Qt::LeftButton);
        QTRY_VERIFY(page->submitArea()->isBusy());
        QTRY_COMPARE(env->server().heldCount(), 1);
        env->server().releaseHeld();
        QTRY_VERIFY(ui.top<PhoneVerificationPage>());
        QCOMPARE(ui.depth(), 1);
        QCOMPARE(ui.top<PhoneVerificationPage>()->phoneNumber(), QStringLiteral("۰۹۱۲۷۶۵۴۳۲۱"));
        // Unlike login, a successful sign-up shows no message.
        QCOMPARE(ui.bannerText(), QString());
        QVERIFY(controller->isClosed());
        // Sign-up leaves this mark in the preferences, so it is read from there and not from the
        // page.
        QVERIFY(readNewUserFlag());
        const auto sent = env->server().requestsTo(post, QStringLiteral("users/signup"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value(QLatin1String("phoneNumber")).toString(), QStringLiteral("09127654321"));
        QCOMPARE(sent.first().json().value(QLatin1String("name")).toString(), QStringLiteral("رضا  محمدی"));
    }

    void refusedSignupKeepsThePage() {
        // The number is already taken under another name, so the input passes the form's checks
        // and is refused by the server.
        addUser(*env, QStringLiteral("قبلی"), QStringLiteral("09121234567"), QStringLiteral("123456"));
        PageWindow ui;
        auto *page = ui.open(new RegisterPage);
        type(page->nameField(), QStringLiteral("تازه"));
        type(page->phoneField(), QStringLiteral("09121234567"));
        type(page->passwordField(), QStringLiteral("123456"));
        type(page->repeatedPasswordField(), QStringLiteral("123456"));
        QTest::mouseClick(page->submitArea()->button(), Qt::LeftButton);
        QTRY_COMPARE(ui.bannerText(), QStringLiteral("این شماره همراه قبلا ثبت شده است"));
        QCOMPARE(ui.bannerType(), MySnackbarType::error);
        QCOMPARE(ui.top<RegisterPage>(), page);
        QCOMPARE(ui.depth(), 1);
        // The submit area must leave its busy state after a refusal, or the user could not correct
        // the number and try again.
        QVERIFY(!page->submitArea()->isBusy());
        // What was typed stays, so only the number needs to be changed.
        QCOMPARE(page->nameField()->text(), QStringLiteral("تازه"));
    }
};

QTEST_MAIN(SignInPagesTest)
#include "tst_signinpages.moc"
