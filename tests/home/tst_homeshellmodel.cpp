// The home shell's reactions to the ledger's states: the record it holds,
// its page and title, and the one-shot request to open the new-party sheet.

#include "core/records/User.h"
#include "home/data/LedgerStates.h"
#include "home/HomeShellModel.h"

#include <QTest>
#include <functional>

using Reaction = HomeShellModel::Reaction;
// Lets the enum travel through the variants of the data table, as the "reaction" column does.
Q_DECLARE_METATYPE(Reaction)

namespace {

// Only id and name are set; the other fields keep the defaults of Book.
std::shared_ptr<Book> book(const QString &id, const QString &name) {
    auto b = std::make_shared<Book>();
    b->id = id;
    b->name = name;
    return b;
}

// A user with two books, the first current, and one bank.
std::shared_ptr<User> sampleUser() {
    // The current book is the same object as the first list entry, as in a loaded record. Tests
    // can therefore compare books by pointer.
    auto user = std::make_shared<User>();
    user->bookList = {book(QStringLiteral("b1"), QStringLiteral("فروش")), book(QStringLiteral("b2"), QStringLiteral("خرید"))};
    user->activeBook = user->bookList.front();
    auto bank = std::make_shared<Bank>();
    bank->id = QStringLiteral("k1");
    bank->balance = 1000;
    user->bankList.push_back(bank);
    // Set by hand to agree with the only bank's balance of 1000. Tests rely on this number to see
    // whether the model did any sums of its own.
    user->bankBalanceSum = 1000;
    return user;
}

using StateFactory = std::function<std::shared_ptr<const LedgerState>(const std::shared_ptr<User> &other)>;

// Wraps the making of a state that carries a user record. The table stores a function and not a
// finished state, because the record is created later, in the test, which must know it to check
// whether the model took it over.
template <typename S>
StateFactory userState() {
    return [](const std::shared_ptr<User> &other) { return std::make_shared<const S>(other); };
}

// The counterpart for states without a record. It accepts the user and drops it, so that both
// kinds fit into one column.
template <typename S>
StateFactory plainState() {
    return [](const std::shared_ptr<User> &) { return std::make_shared<const S>(); };
}

}  // namespace

// Has to follow the alias and stand outside the anonymous namespace, since the macro specialises a
// Qt template at global scope.
Q_DECLARE_METATYPE(StateFactory)

class HomeShellModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The model needs no state to begin with: page and title are ready after construction. Without
    // a current book the fixed name takes the place of the book's name, and no request is pending.
    void startsOnThePartyListWithTheBookAsTitle() {
        HomeShellModel withBook(sampleUser());
        QCOMPARE(withBook.pageIndex(), 0);
        QCOMPARE(withBook.title(), QStringLiteral("فروش"));
        HomeShellModel withoutBook(std::make_shared<User>());
        QCOMPARE(withoutBook.title(), QStringLiteral("نیوارو"));
        QVERIFY(!withoutBook.openNewParty());
    }

    void destinationsChangePageAndTitle() {
        HomeShellModel model(sampleUser());
        model.openDestination(Destination::transactions);
        QCOMPARE(model.pageIndex(), 4);
        QCOMPARE(model.title(), QStringLiteral("مبالغ (فروش)"));
        // Support opens no page, so the model keeps page 4. Callers may pass any destination
        // without sorting out such actions first.
        model.openDestination(Destination::support);  // no page change
        QCOMPARE(model.pageIndex(), 4);
        model.openDestination(Destination::bankSMS);
        QCOMPARE(model.pageIndex(), 5);
        model.openDestination(Destination::profile);
        QCOMPARE(model.pageIndex(), 6);
        model.openDestination(Destination::settings);
        QCOMPARE(model.pageIndex(), 7);
        QCOMPARE(model.title(), QStringLiteral("تنظیمات برنامه"));
    }

    // Each state: the reaction, the page it leads to (-1: unchanged) and
    // whether the shell then holds the state's record.
    void stateReactions_data() {
        QTest::addColumn<StateFactory>("make");
        QTest::addColumn<Reaction>("reaction");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("takesRecord");
        QTest::addColumn<QString>("title");  // empty: unchanged
        // The only reaction that moves the shell and also asks for a dialog. The row expects page
        // 1, although the model is on page 3 when the state comes.
        QTest::newRow("new user") << plainState<LedgerNewUserState>() << Reaction::newUserGuide << 1 << false
                                  << QStringLiteral("دفتر حساب جدید");
        QTest::newRow("drawer tutorial") << plainState<LedgerDrawerTutorialState>() << Reaction::drawerCoachMark << -1
                                         << false << QString();
        QTest::newRow("show main page") << plainState<LedgerShowMainPageState>() << Reaction::rebuild << 0 << false
                                        << QStringLiteral("فروش");
        QTest::newRow("show new book") << plainState<LedgerShowNewBookPageState>() << Reaction::rebuild << 1 << false
                                       << QStringLiteral("دفتر حساب جدید");
        QTest::newRow("show warehouse") << plainState<LedgerShowWarehousePageState>() << Reaction::rebuild << 2 << false
                                        << QStringLiteral("انبار");
        // Page and title stay as they are, since the whole shell is replaced after this reaction.
        QTest::newRow("logged out") << plainState<LedgerLoggedOutState>() << Reaction::loggedOut << -1 << false
                                    << QString();
        // From here on most states bring a full user record. The model takes it over and asks for
        // a redraw but leaves the page alone, so an edit made on some tab does not throw the user
        // off it.
        QTest::newRow("transaction added") << userState<LedgerTransactionAddedState>() << Reaction::rebuild << -1
                                           << true << QString();
        QTest::newRow("transaction edited") << userState<LedgerTransactionEditedState>() << Reaction::rebuild << -1
                                            << true << QString();
        QTest::newRow("transaction deleted") << userState<LedgerTransactionDeletedState>() << Reaction::rebuild << -1
                                             << true << QString();
        QTest::newRow("bank added") << userState<LedgerBankAddedState>() << Reaction::rebuild << -1 << true << QString();
        QTest::newRow("bank edited") << userState<LedgerBankEditedState>() << Reaction::rebuild << -1 << true
                                     << QString();
        QTest::newRow("bank deleted") << userState<LedgerBankDeletedState>() << Reaction::rebuild << -1 << true
                                      << QString();
        QTest::newRow("party edited") << userState<LedgerAccountPartyEditedState>() << Reaction::rebuild << -1 << true
                                      << QString();
        QTest::newRow("party deleted") << userState<LedgerAccountPartyDeletedState>() << Reaction::rebuild << -1
                                       << true << QString();
        QTest::newRow("profile updated") << userState<LedgerProfileUpdatedState>() << Reaction::rebuild << -1 << true
                                         << QString();
        QTest::newRow("stock movement added") << userState<LedgerWarehouseIOAddedState>() << Reaction::rebuild << -1
                                              << true << QString();
        // Book edits and deletions also bring the title back to the current book.
        QTest::newRow("book deleted") << userState<LedgerBookDeletedState>() << Reaction::rebuild << -1 << true
                                      << QStringLiteral("دیگر");
        QTest::newRow("book edited") << userState<LedgerBookEditedState>() << Reaction::rebuild << -1 << true
                                     << QStringLiteral("دیگر");
        // The model knows this state but has nothing to do for it: same page, same title, same
        // record. The reaction none tells the shell not to redraw.
        QTest::newRow("bank transaction deleted") << plainState<LedgerBankTransactionDeletedState>() << Reaction::none
                                                  << -1 << false << QString();
    }
    void stateReactions() {
        QFETCH(StateFactory, make);
        QFETCH(Reaction, reaction);
        QFETCH(int, page);
        QFETCH(bool, takesRecord);
        QFETCH(QString, title);
        HomeShellModel model(sampleUser());
        model.openDestination(Destination::banks);  // start away from page 0
        const QString titleBefore = model.title();
        // Its only book differs from those of sampleUser() in id and name, so it shows both in the
        // pointer and in the title whether the model took this record.
        auto other = std::make_shared<User>();
        other->bookList = {book(QStringLiteral("b9"), QStringLiteral("دیگر"))};
        other->activeBook = other->bookList.front();

        // The factory's result is a temporary that lives until the end of this statement, long
        // enough for apply() to read the state.
        QCOMPARE(model.apply(*make(other)), reaction);
        // A -1 in the table means that the page stays, and the model started on the banks, page 3.
        // For "show warehouse" the 2 is compared as it stands.
        QCOMPARE(model.pageIndex(), page < 0 ? 3 : page);
        // Compares identity: a state with a record must hand over this very object, and for the
        // others the model has to keep the one it had.
        QCOMPARE(model.user() == other, takesRecord);
        QCOMPARE(model.title(), title.isEmpty() ? titleBefore : title);
    }

    void bookCreationAsksOnceForANewParty() {
        HomeShellModel model(sampleUser());
        // Starts on page 1, where books are made, so the expected page 0 is really the effect of
        // the state.
        model.openDestination(Destination::newBook);
        auto created = book(QStringLiteral("b3"), QStringLiteral("تازه"));
        // The state carries only the new book and no user record. The title still follows it at
        // once, without waiting for a refresh.
        QCOMPARE(model.apply(LedgerBookCreatedState(created)), Reaction::bookCreated);
        QCOMPARE(model.pageIndex(), 0);
        QCOMPARE(model.title(), QStringLiteral("تازه"));
        QVERIFY(model.openNewParty());

        // A refresh keeps the request; any other state clears it silently.
        auto refreshed = sampleUser();
        // The refreshed record has a current book. This matters for the next step as well: only
        // with a current book does a loaded party list give silent, without one it gives none.
        model.apply(LedgerRefreshedState(UserResult::success(refreshed)));
        QVERIFY(model.openNewParty());
        QCOMPARE(model.apply(LedgerAccountPartiesLoadedState({})), Reaction::silent);
        QVERIFY(!model.openNewParty());
    }

    void anyStateClearsTheRequest() {
        HomeShellModel model(sampleUser());
        model.apply(LedgerBookCreatedState(book(QStringLiteral("b3"), QStringLiteral("تازه"))));
        QVERIFY(model.openNewParty());
        // Even a state the shell otherwise ignores.
        QCOMPARE(model.apply(LedgerBankTransactionDeletedState()), Reaction::none);
        QVERIFY(!model.openNewParty());
    }

    void refreshReplacesTheRecordAndTheTitleFollowsTheBook_data() {
        // Destination is not declared as a metatype in this test, so the column holds plain ints
        // and the test casts them back.
        QTest::addColumn<int>("destination");
        QTest::addColumn<bool>("newHasBook");
        QTest::addColumn<QString>("title");
        // Only titles that contain the book's name change with the record: page 0 shows the name
        // itself, and the amounts page sets it in brackets. The warehouse title is the same before
        // and after, although the record behind it is new.
        QTest::newRow("parties, book renamed") << int(Destination::home) << true << QStringLiteral("نام تازه");
        QTest::newRow("parties, book gone") << int(Destination::home) << false << QStringLiteral("نیوارو");
        QTest::newRow("amounts, book renamed") << int(Destination::transactions) << true
                                               << QStringLiteral("مبالغ (نام تازه)");
        QTest::newRow("warehouse keeps its title") << int(Destination::wareHouse) << true << QStringLiteral("انبار");
    }
    void refreshReplacesTheRecordAndTheTitleFollowsTheBook() {
        QFETCH(int, destination);
        QFETCH(bool, newHasBook);
        QFETCH(QString, title);
        HomeShellModel model(sampleUser());
        model.openDestination(Destination(destination));
        // Without a book this stays an empty user with no current one, the case in which the title
        // falls back to the fixed name.
        auto fresh = std::make_shared<User>();
        if (newHasBook) {
            fresh->bookList = {book(QStringLiteral("b1"), QStringLiteral("نام تازه"))};
            fresh->activeBook = fresh->bookList.front();
        }
        QCOMPARE(model.apply(LedgerRefreshedState(UserResult::success(fresh))), Reaction::refreshed);
        // The record is taken over as the same object, so shell and ledger go on sharing one user
        // after a refresh.
        QCOMPARE(model.user(), fresh);
        QCOMPARE(model.title(), title);
    }

    void failedRefreshChangesNothing() {
        auto user = sampleUser();
        HomeShellModel model(user);
        // The refreshed state covers both outcomes, and the model has to look at the result
        // inside. A failure gives none, which keeps the old record and title.
        const auto failure = UserResult::failure(ServerException(QStringLiteral("خطا"), 500));
        QCOMPARE(model.apply(LedgerRefreshedState(failure)), Reaction::none);
        QCOMPARE(model.user(), user);
        QCOMPARE(model.title(), QStringLiteral("فروش"));
    }

    // The ledger changes the record it shares with the shell; the shell
    // only redraws, and never changes a record itself.
    void changesOfTheLedgerRedrawOnly() {
        auto user = sampleUser();
        // The copy has its own bank list and its own sum, while the entries are shared pointers to
        // the same objects. An entry added to or removed from the user's list would show as a
        // difference below.
        const auto before = *user;
        HomeShellModel model(user);
        QCOMPARE(model.apply(LedgerCommodityAddedState(std::make_shared<WareHouse>())), Reaction::rebuild);
        QCOMPARE(model.apply(LedgerWarehouseIODeletedState(std::make_shared<WareHouse>())), Reaction::rebuild);
        auto bank = std::make_shared<Bank>();
        // The same id as the bank in sampleUser(), so a model that looked the bank up would find
        // it. With the -50 below it would bring the sum from 1000 to 950; the sum has to stay at
        // 1000, because the ledger does this work.
        bank->id = QStringLiteral("k1");
        QCOMPARE(model.apply(LedgerBankTransactionAddedState(bank, -50)), Reaction::rebuild);
        auto party = std::make_shared<AccountParty>();
        party->id = QStringLiteral("p1");
        // Loaded lists are silent while a created party asks for a rebuild.
        QCOMPARE(model.apply(LedgerAccountPartiesLoadedState({party})), Reaction::silent);
        QCOMPARE(model.apply(LedgerAccountPartyCreatedState(party)), Reaction::rebuild);
        QCOMPARE(model.apply(LedgerTransactionsLoadedState({std::make_shared<BookTransaction>()})), Reaction::silent);
        QCOMPARE(model.user(), user);
        QCOMPARE(user->wareHouse, before.wareHouse);
        QCOMPARE(user->bankList, before.bankList);
        QCOMPARE(user->bankBalanceSum, before.bankBalanceSum);
        QCOMPARE(user->activeBook->accountPartyList, before.activeBook->accountPartyList);
    }

    // The same states as in the test above, but for a user with no current book. Parties and
    // transactions belong to a book, so there is nothing to show them for, and each reaction
    // becomes none. The model must check for the missing book before it uses it.
    void listsWithoutCurrentBookAreIgnored() {
        HomeShellModel model(std::make_shared<User>());
        QCOMPARE(model.apply(LedgerAccountPartiesLoadedState({std::make_shared<AccountParty>()})), Reaction::none);
        QCOMPARE(model.apply(LedgerAccountPartyCreatedState(std::make_shared<AccountParty>())), Reaction::none);
        QCOMPARE(model.apply(LedgerTransactionsLoadedState({std::make_shared<BookTransaction>()})), Reaction::none);
        QVERIFY(!model.user()->activeBook);
    }

    void selectingABookMakesItCurrent() {
        auto user = sampleUser();
        HomeShellModel model(user);
        // Taken from the user's own list, so the check below can require this very object to be
        // the current book.
        const auto second = user->bookList[1];
        QCOMPARE(model.apply(LedgerBookSelectedState(second)), Reaction::rebuild);
        QCOMPARE(model.user()->activeBook, second);
        // The model is on page 0, where the title is the book's name, so the change of book shows
        // in the title at once.
        QCOMPARE(model.title(), QStringLiteral("خرید"));
    }
};

// The model has no widgets: its reactions are plain values that the shell carries out. A
// QCoreApplication is enough to test it.
QTEST_GUILESS_MAIN(HomeShellModelTest)
#include "tst_homeshellmodel.moc"
