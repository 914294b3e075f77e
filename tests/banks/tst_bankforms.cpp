// Every form of the bank, profile and sign-in screens pressed twice (Enter,
// then a click before the event loop turns) against a slow stand-in server,
// with other requests of its controller answering in between (of its own
// kind where it can be) and further presses after those answers: exactly
// one request of the form reaches the server.

#include "support/PageWindow.h"
#include "support/ShellWindow.h"

#include "banks/BankCreatePage.h"
#include "banks/BankEditSheet.h"
#include "banks/BankListModel.h"
#include "banks/BankListPage.h"
#include "banks/BankPage.h"
#include "banks/BankTransactionCreatePage.h"
#include "profile/ProfileEditDialog.h"
#include "profile/ProfilePage.h"
#include "session/AuthController.h"
#include "session/CodeEntryField.h"
#include "session/LoginPage.h"
#include "session/PhoneVerificationPage.h"
#include "session/RegisterPage.h"
#include "session/SubmitArea.h"
#include "support/TestEnvironment.h"
#include "ui/MoneyField.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/TextButton.h"

#include <QLineEdit>
#include <functional>

namespace {

// Picks which form the one data-driven test opens. The value decides the setup as well: the last
// three are used signed out in a plain page window, the others signed in inside the shell. A new
// value needs a data row, a case that fills an OpenForm and, if it is used signed out, a place in
// the condition that chooses the setup.
enum class Form { bankCreate, bankEdit, bankRecord, profileEdit, login, signUp, verification };

// Shared by the stored account and the text typed into the pages, so login and verification meet a
// known number. Sign-up uses it without an account being stored.
const QString phone = QStringLiteral("09121234567");

// One form, open and filled: where Enter goes, the button, the request it
// sends, and what another request of its controller is (none when the form
// has the controller to itself).
struct OpenForm {
    // Guarded pointers, because a form may close and delete its widgets when its answer arrives.
    // They then turn null, which the test reads as the form being gone.
    QPointer<QWidget> enterTarget;
    QPointer<QAbstractButton> button;
    // Verb and path serve two purposes: counting the form's requests and telling the server which
    // answers to hold.
    QString verb;
    QString path;
    // Empty by default, so a form with no competing request is filled with the first four members
    // alone, and the test skips that step.
    std::function<void()> sendOther = {};  // sends the other request
    std::function<bool()> otherAnswered = {};
};

}  // namespace

// Lets the enum be stored in a test data column. It stands outside the unnamed namespace because
// the macro has to be used at global scope.
Q_DECLARE_METATYPE(Form)

class BankFormsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Stays null for the signed-out forms; addBank reads it, so signIn has to come first.
    DevUser *account = nullptr;

    // Stores the bank directly in the server's state, without a request that could disturb the
    // counts.
    QString addBank(const QString &name) {
        DevState &state = env->server().state();
        const QString id = state.newId();
        state.banks.append(QJsonObject{{QStringLiteral("id"), id},
                                       {QStringLiteral("user"), account->id},
                                       {QStringLiteral("name"), name},
                                       {QStringLiteral("description"), QString()},
                                       {QStringLiteral("balance"), QJsonValue(qint64(0))}});
        return id;
    }

    // Presses twice with no wait in between. Enter should disable the button at once, so the click
    // is left out; if the button stayed enabled, the click would go through and show up as a
    // second request. A form that is already gone is passed over.
    static void press(const OpenForm &form) {
        if (!form.enterTarget || !form.button)
            return;
        QTest::keyClick(form.enterTarget, Qt::Key_Return);
        if (form.button->isEnabled())
            QTest::mouseClick(form.button, Qt::LeftButton);
    }

    // A running total for this verb and path, so it has meaning only against a count taken
    // earlier.
    int sent(const OpenForm &form) const { return env->server().requestsTo(form.verb, form.path).size(); }

    // True once `controller` has emitted a state of kind S (counted from now,
    // while `context` lives).
    template <typename S, typename C>
    static std::function<bool()> answered(const std::shared_ptr<C> &controller, QObject *context) {
        // Shared by the listener and the returned function, because both outlive this call.
        auto count = std::make_shared<int>(0);
        // Other kinds of state pass through uncounted. The context ties the listener to the page,
        // so it does not outlast it.
        controller->listen(context, [count](const typename C::StatePtr &state) {
            if (stateAs<S>(state))
                ++*count;
        });
        return [count] { return *count > 0; };
    }

    // A bank page's controller answers two other changes meanwhile: the
    // deletion of a record the server does not have, and `refused`, an
    // answer of the form's own kind to another request (a read would wait
    // for the form's change to be in).
    template <typename Refused>
    static void bankPageAnswersOthers(BankPage *page, OpenForm &form, std::function<void()> sendRefused) {
        const QString bankId = page->bankId();
        auto controller = page->controller();
        // Both listeners are attached before anything is sent, so an answer that comes at once is
        // counted too.
        const auto deleteAnswered = answered<BankTransactionDeletedState>(controller, page);
        const auto refusalAnswered = answered<Refused>(controller, page);
        // Captures the controller as a shared pointer and the bank id by value, so sending does
        // not go through the page again.
        form.sendOther = [controller, bankId, sendRefused] {
            controller->add<BankTransactionDeleteEvent>(bankId, QStringLiteral("none"), controller->request());
            sendRefused();
        };
        // Both answers are needed: the deletion makes the trip to the server, while the refusal is
        // of the form's own kind. A form that took either for its own answer would become ready
        // too early.
        form.otherAnswered = [deleteAnswered, refusalAnswered] { return deleteAnswered() && refusalAnswered(); };
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() {
        // Runs while the environment still exists, before the server and the account go away.
        PageWindow::settle();
        env.reset();
    }

    void onePressSendsOnce_data() {
        QTest::addColumn<Form>("form");
        QTest::newRow("bank create") << Form::bankCreate;
        QTest::newRow("bank edit") << Form::bankEdit;
        QTest::newRow("bank record") << Form::bankRecord;
        QTest::newRow("profile edit") << Form::profileEdit;
        QTest::newRow("login") << Form::login;
        QTest::newRow("sign-up") << Form::signUp;
        QTest::newRow("verification") << Form::verification;
    }
    // Opens and fills the chosen form, holds the server's answer to it, presses twice, lets other
    // requests be answered and presses again, then releases the held answer. The request count
    // must be exactly one higher after the presses and again at the end.
    void onePressSendsOnce() {
        QFETCH(Form, form);
        std::unique_ptr<ShellWindow> shell;
        std::unique_ptr<PageWindow> pages;
        // Declared after the windows, so it is destroyed first and lets go of the controllers
        // captured in its functions before the windows close.
        OpenForm open;

        if (form == Form::login || form == Form::signUp || form == Form::verification) {
            // The signed-out forms do not call signIn, so the registry is filled directly.
            env->fillRegistry();
            DevUser user;
            user.name = QStringLiteral("کاربر");
            user.phoneNumber = phone;
            user.password = QStringLiteral("123456");
            // The verification page is for an account that is not yet verified, while login uses a
            // verified one.
            user.verified = form != Form::verification;
            user.verifyCode = QStringLiteral("4821");
            // Sign-up must find the number free, so its user is not stored.
            if (form != Form::signUp)
                env->server().state().addUser(user);
            pages = std::make_unique<PageWindow>();
        } else {
            // The order counts: the account owns the book and the bank, and both are stored before
            // the shell opens and shows them.
            account = &env->signIn();
            env->addBook(account->id, QStringLiteral("فروش"));
            addBank(QStringLiteral("ملت"));
            shell = std::make_unique<ShellWindow>();
        }

        switch (form) {
        case Form::bankCreate: {
            HomePage *home = shell->openHome();
            home->openDestination(Destination::banks);
            auto *list = qobject_cast<BankListPage *>(home->currentTabPage());
            QVERIFY(list);
            list->openCreatePage();
            auto *page = shell->top<BankCreatePage>();
            QVERIFY(page);
            typeText(page->nameField()->lineEdit(), QStringLiteral("صندوق"));
            typeText(page->balanceField()->lineEdit(), QStringLiteral("1000"));
            // Replaces the whole struct, so the functions for the other request have to be set
            // after this line or they would be cleared.
            open = {page->nameField()->lineEdit(), page->submitButton(), QStringLiteral("POST"), QStringLiteral("bank")};
            // Another create on its controller, refused before it is sent.
            auto controller = page->controller();
            // The text abc is no balance, so this create ends in a refusal without a request and
            // cannot add to the form's count.
            open.sendOther = [controller] {
                controller->add<BankCreateEvent>(QStringLiteral("صندوق"), QStringLiteral("abc"), QString(),
                                                 controller->request());
            };
            open.otherAnswered = answered<BankBalanceInvalidState>(controller, page);
            break;
        }
        case Form::bankEdit:
        case Form::bankRecord: {
            HomePage *home = shell->openHome();
            home->openDestination(Destination::banks);
            auto *list = qobject_cast<BankListPage *>(home->currentTabPage());
            QVERIFY(list);
            list->openBank(list->model()->bankAt(0));
            auto *page = shell->top<BankPage>();
            QVERIFY(page);
            // Waits until the page has read its records, so that first read is over before the
            // form's answer is held.
            QTRY_VERIFY(stateAs<BankTransactionsLoadedState>(page->controller()->state()));
            auto controller = page->controller();
            if (form == Form::bankEdit) {
                page->openEditSheet();
                BankEditSheet *sheet = page->editSheet();
                QVERIFY(sheet);
                // The new name differs from the stored one; an unchanged edit would close without
                // sending a request to count.
                sheet->nameField()->setText(QStringLiteral("ملت جاری"));
                open = {sheet->nameField()->lineEdit(), sheet->saveButton(), QStringLiteral("PATCH"),
                        QStringLiteral("bank")};
                const std::shared_ptr<Bank> bank = page->bank();
                // A blank name is refused with a state of the edit's own kind. The call follows
                // the assignment above, which would otherwise clear the functions it sets.
                bankPageAnswersOthers<BankNameMissingState>(page, open, [controller, bank] {
                    controller->add<BankEditEvent>(QStringLiteral(" "), bank, QStringLiteral("جاری"),
                                                   controller->request());
                });
            } else {
                page->openForm(BankTransactionType::income);
                auto *record = shell->top<BankTransactionCreatePage>();
                QVERIFY(record);
                typeText(record->amountField()->lineEdit(), QStringLiteral("5000"));
                open = {record->amountField()->lineEdit(), record->submitButton(), QStringLiteral("POST"),
                        QStringLiteral("bank/transaction")};
                const QString bankId = page->bankId();
                // An empty amount is refused before sending, so it gives an answer of the form's
                // kind and leaves the count alone.
                bankPageAnswersOthers<BankTransactionInvalidState>(page, open, [controller, bankId] {
                    controller->add<BankTransactionAddEvent>(bankId, QString(), BankTransactionType::income,
                                                             QStringLiteral("نقدی"), QString(),
                                                             QDateTime::currentDateTime(), std::nullopt,
                                                             controller->request());
                });
            }
            break;
        }
        case Form::profileEdit: {
            HomePage *home = shell->openHome();
            home->openDestination(Destination::profile);
            auto *page = qobject_cast<ProfilePage *>(home->currentTabPage());
            QVERIFY(page);
            ProfileEditDialog *sheet = page->openEditDialog();
            QVERIFY(sheet);
            sheet->nameField()->setText(QStringLiteral("نام تازه"));
            open = {sheet->nameField()->lineEdit(), sheet->submitButton(), QStringLiteral("PATCH"),
                    QStringLiteral("user")};
            // Another edit on the page's controller, refused before it is sent.
            auto controller = page->controller();
            // The blank name gets this edit refused, so the only profile request is the form's
            // own.
            open.sendOther = [controller] {
                controller->add<ProfileEditEvent>(QStringLiteral(" "), QString(), QString(), controller->request());
            };
            open.otherAnswered = answered<ProfileInvalidState>(controller, page);
            break;
        }
        case Form::login: {
            auto *page = pages->open(new LoginPage);
            typeText(page->phoneField()->lineEdit(), phone);
            typeText(page->passwordField()->lineEdit(), QStringLiteral("123456"));
            // Enter goes to the last field filled. Login has no competing request, so the other
            // two members stay empty.
            open = {page->passwordField()->lineEdit(), page->submitArea()->button(), QStringLiteral("POST"),
                    QStringLiteral("users/login")};
            break;
        }
        case Form::signUp: {
            auto *page = pages->open(new RegisterPage);
            typeText(page->nameField()->lineEdit(), QStringLiteral("کاربر تازه"));
            typeText(page->phoneField()->lineEdit(), phone);
            typeText(page->passwordField()->lineEdit(), QStringLiteral("123456"));
            typeText(page->repeatedPasswordField()->lineEdit(), QStringLiteral("123456"));
            open = {page->repeatedPasswordField()->lineEdit(), page->submitArea()->button(), QStringLiteral("POST"),
                    QStringLiteral("users/signup")};
            break;
        }
        case Form::verification: {
            auto *page = pages->open(new PhoneVerificationPage(phone));
            // Three digits: the fourth (the first press) completes the code.
            typeText(page->codeField(), QStringLiteral("111"));
            // The code field takes the place of Enter here: its last digit is the first press.
            open = {page->codeField(), page->submitArea()->button(), QStringLiteral("POST"),
                    QStringLiteral("users/verifyCode")};
            auto controller = page->controller();
            // A resend uses another path than the check of the code, so it is neither held nor
            // counted. The phone number needs no capture because it lives at namespace scope.
            open.sendOther = [controller] { controller->add<AuthResendCodeEvent>(phone); };
            // Looks at the current state and not at a count, so it holds as long as the resend is
            // the latest state.
            open.otherAnswered = [controller] { return stateAs<AuthCodeResentState>(controller->state()) != nullptr; };
            break;
        }
        }
        // Reports a form that was not opened properly here, since press would pass over missing
        // widgets in silence.
        QVERIFY(open.enterTarget && open.button);
        // Taken after the form is open and before the first press, so anything sent while opening
        // is left out.
        const int before = sent(open);

        // The form's own answer waits until the test lets it go.
        env->server().holdAnswers(open.verb, open.path);
        // The fourth digit completes the code 1111 and sends it, and the click is the second
        // press. That code differs from the stored 4821, so it does not match.
        if (form == Form::verification) {
            typeText(open.enterTarget, QStringLiteral("1"));
            QTest::mouseClick(open.button, Qt::LeftButton);
        } else {
            press(open);
        }
        // Waits for the first request to arrive, as sending needs the event loop to turn.
        QTRY_COMPARE(sent(open), before + 1);
        if (open.sendOther) {
            // Another request of the same controller answers while the
            // form's own is out: the form stays busy.
            open.sendOther();
            QTRY_VERIFY(open.otherAnswered());
            QVERIFY(open.button && open.enterTarget);
            // The answer to another request must not free the form. Taking it for the form's own
            // would enable the button and let the next press send again.
            QVERIFY(!open.button->isEnabled());
            // The button is disabled here, so this mainly tries Enter, which has to be ignored by
            // the form itself.
            press(open);
        }
        // Let the form's own answer come; once the form has taken it (gone,
        // or ready to send again), look again.
        QCOMPARE(env->server().heldCount(), 1);
        // Exactly one answer was held, which already shows that the later presses sent nothing
        // more up to this point.
        env->server().releaseHeld();
        // The form is done either when its button has been deleted with it or when the button is
        // visible and enabled again. The limit of ten seconds leaves room for slow closing.
        QTRY_VERIFY_WITH_TIMEOUT(!open.button || (open.button->isEnabled() && open.button->isVisible()), 10000);
        // Counted again at the end, to catch a press that was queued and sent only after the
        // answer came.
        QCOMPARE(sent(open), before + 1);
    }
};

// The forms are real widgets that receive key and mouse events, so an application object is
// needed.
QTEST_MAIN(BankFormsTest)
#include "tst_bankforms.moc"
