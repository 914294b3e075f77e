/*
 * Drives the controller through its events and checks the states it answers with, using a fake SMS
 * source and the record store taken from the service registry. A test first prepares the source,
 * the saved sender numbers or the stored records, then attaches a StateRecorder, and only then
 * adds an event, because the work behind an event runs later, from the event queue. It then waits
 * for the state it expects and inspects what was recorded. Environment, source and controller are
 * rebuilt around each test function and data row, so choices saved by one do not reach the next.
 */
#include "banks/BankSmsController.h"
#include "core/ServiceRegistry.h"
#include "core/records/BookTransaction.h"
#include "core/storage/LocalRecordStore.h"
#include "core/storage/Preferences.h"
#include "platform/SmsSource.h"
#include "support/Await.h"
#include "support/FakeSmsSource.h"
#include "support/StateRecorder.h"
#include "support/TestEnvironment.h"

#include <QTest>

Q_DECLARE_METATYPE(SmsPermissionStatus)

namespace {

// Builds a message that the load accepts as a bank deposit. The amount goes into the last line as
// plain digits: deposit(2, "98700", 20) ends in 20, and the loaded item is expected to have the
// amountText "20".
DeviceSms deposit(qint64 id, const QString &sender, int amount) {
    return DeviceSms{id, sender, QStringLiteral("بانک ملت\nواریز\nمبلغ : %1").arg(amount)};
}

// Keeps the order and any repeats, so a single comparison with a list checks content and order
// together.
QStringList senders(const BankSmsList &items) {
    QStringList texts;
    for (const auto &item : items)
        texts.append(item->sender);
    return texts;
}

}  // namespace

class BankSmsControllerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::shared_ptr<FakeSmsSource> m_source;
    std::shared_ptr<BankSmsController> m_controller;

    // Asks the registry on every call, so it may be used only after init() has filled the registry
    // and before cleanup() drops the environment. It sits outside the slots, so Qt Test does not
    // run it as a test.
    std::shared_ptr<LocalRecordStore> records() const { return serviceRegistry().get<LocalRecordStore>(); }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        m_env->fillRegistry();
        m_source = std::make_shared<FakeSmsSource>();
        // The controller works on the store that records() hands to the tests: they can plant
        // records for it to find and look up what it has written.
        m_controller = makeController<BankSmsController>(records(), m_source);
    }
    // Qt Test calls this after a failed test too. The controller is closed and released first,
    // while the environment it was built in still exists.
    void cleanup() {
        m_controller->close();
        m_controller.reset();
        m_env.reset();
    }

    void infoOnlyOnTheFirstOpening() {
        StateRecorder<BankSmsController> states(m_controller);
        m_source->status = SmsPermissionStatus::granted;
        m_controller->add<BankSmsPageOpenedEvent>();
        QVERIFY(states.waitFor<BankSmsPermissionGrantedState>());
        QCOMPARE(states.countOf<BankSmsInfoState>(), 1);
        QVERIFY(!isBankSmsInfoPending());

        // Without this, the wait below would be met at once by the granted state of the first
        // opening, and the old info state would be counted again.
        states.clear();
        m_controller->add<BankSmsPageOpenedEvent>();
        QVERIFY(states.waitFor<BankSmsPermissionGrantedState>());
        QCOMPARE(states.countOf<BankSmsInfoState>(), 0);
    }

    // An empty state text means that the answer must bring no state at all. A missing answer is a
    // case of its own, held as an empty optional, and must end like a refusal.
    void permissionAnswers_data() {
        QTest::addColumn<std::optional<SmsPermissionStatus>>("answer");
        QTest::addColumn<QString>("state");
        QTest::newRow("no answer") << std::optional<SmsPermissionStatus>() << QStringLiteral("denied");
        QTest::newRow("denied") << std::optional(SmsPermissionStatus::denied) << QStringLiteral("denied");
        QTest::newRow("granted") << std::optional(SmsPermissionStatus::granted) << QStringLiteral("granted");
        QTest::newRow("for good") << std::optional(SmsPermissionStatus::permanentlyDenied)
                                  << QStringLiteral("permanent");
        QTest::newRow("restricted") << std::optional(SmsPermissionStatus::restricted) << QString();
        QTest::newRow("limited") << std::optional(SmsPermissionStatus::limited) << QString();
        QTest::newRow("provisional") << std::optional(SmsPermissionStatus::provisional) << QString();
    }
    void permissionAnswers() {
        QFETCH(std::optional<SmsPermissionStatus>, answer);
        QFETCH(QString, state);
        StateRecorder<BankSmsController> states(m_controller);
        m_source->answer = answer;
        m_controller->add<BankSmsPermissionRequestEvent>();
        // The fake source answers at once: the handler runs to its end when
        // the queued event is taken up.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // For a row that expects nothing this holds at once with 0, so the event has to be
        // delivered beforehand; otherwise the row would pass before the handler had run.
        QTRY_COMPARE(states.count(), state.isEmpty() ? 0 : 1);
        // Together with the total, these counts pin down the type: "granted" needs 0, 1 and 0 here
        // and a total of 1, so a state of another type cannot slip in.
        QCOMPARE(states.countOf<BankSmsPermissionDeniedState>(), state == QLatin1String("denied") ? 1 : 0);
        QCOMPARE(states.countOf<BankSmsPermissionGrantedState>(), state == QLatin1String("granted") ? 1 : 0);
        QCOMPARE(states.countOf<BankSmsPermissionPermanentlyDeniedState>(),
                 state == QLatin1String("permanent") ? 1 : 0);
        QCOMPARE(states.count(), state.isEmpty() ? 0 : 1);
    }

    void loadWithoutSendersAsksForThem() {
        // Message 2 has no deposit text, so it must be missing from the items although no sender
        // filter applies.
        m_source->messages[DeviceSmsKind::inbox] = {deposit(1, "bank-a", 10), DeviceSms{2, "x", "سلام"}};
        m_source->messages[DeviceSmsKind::sent] = {deposit(3, "bank-b", 20)};
        m_source->messages[DeviceSmsKind::draft] = {deposit(4, "bank-c", 30)};
        StateRecorder<BankSmsController> states(m_controller);
        m_controller->add<BankSmsLoadEvent>();
        QVERIFY(states.waitFor<BankSmsNumbersNeededState>());
        // The loading state has to come before the result; the cast gives null if any other type
        // was recorded first.
        QVERIFY(dynamic_cast<const BankSmsLoadingState *>(states.states().front().get()));
        // Sent, then inbox, then drafts.
        QCOMPARE(senders(states.last<BankSmsNumbersNeededState>()->items),
                 QStringList({"bank-b", "bank-a", "bank-c"}));
        QCOMPARE(m_source->reads,
                 QList<DeviceSmsKind>({DeviceSmsKind::sent, DeviceSmsKind::inbox, DeviceSmsKind::draft}));
    }

    void loadKeepsChosenSendersAndMarksStoredOnes() {
        m_source->messages[DeviceSmsKind::inbox] = {deposit(1, "+98700", 10), deposit(2, "98700", 20),
                                                    deposit(3, "98700", 30), deposit(3, "98700", 40)};
        // Senders are compared exactly: "+98700" is not "98700", so message 1 drops out and the
        // amounts 20, 30 and 40 remain, in that order.
        saveSelectedNumbers({QStringLiteral("98700")});
        RegisterdSMS stored;
        stored.smsId = 3;
        stored.bookTransactionId = QStringLiteral("t1");
        records()->put(stored);

        StateRecorder<BankSmsController> states(m_controller);
        m_controller->add<BankSmsLoadEvent>();
        QVERIFY(states.waitFor<BankSmsLoadedState>());
        const BankSmsList items = states.last<BankSmsLoadedState>()->items;
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->amountText, QStringLiteral("20"));
        QVERIFY(!items[0]->registered);
        // A message stored twice has one id: both copies are marked, so the
        // same deposit cannot be registered again from its other copy.
        QVERIFY(items[1]->registered);
        QVERIFY(items[2]->registered);
    }

    // Having chosen senders that match nothing differs from having chosen none: the load ends in
    // the loaded state with no items and does not ask for numbers.
    void chosenSendersWithoutMessagesGiveAnEmptyList() {
        m_source->messages[DeviceSmsKind::inbox] = {deposit(1, "a", 10)};
        saveSelectedNumbers({QStringLiteral("b")});
        StateRecorder<BankSmsController> states(m_controller);
        m_controller->add<BankSmsLoadEvent>();
        QVERIFY(states.waitFor<BankSmsLoadedState>());
        QVERIFY(states.last<BankSmsLoadedState>()->items.isEmpty());
    }

    void aFailingSourceEndsInAnError() {
        m_source->failReads = true;
        StateRecorder<BankSmsController> states(m_controller);
        m_controller->add<BankSmsLoadEvent>();
        QVERIFY(states.waitFor<BankSmsLoadFailedState>());
        QCOMPARE(states.last<BankSmsLoadFailedState>()->message, BankSmsController::loadFailedMessage());
    }

    // Messages the source could not read are counted in the load's state,
    // with or without chosen senders.
    void unreadMessagesAreCounted_data() {
        QTest::addColumn<bool>("sendersChosen");
        QTest::newRow("senders chosen") << true;
        QTest::newRow("no sender yet") << false;
    }
    void unreadMessagesAreCounted() {
        QFETCH(bool, sendersChosen);
        m_source->messages[DeviceSmsKind::inbox] = {deposit(1, "a", 10)};
        m_source->unread = 2;
        if (sendersChosen)
            saveSelectedNumbers({QStringLiteral("a")});
        StateRecorder<BankSmsController> states(m_controller);
        m_controller->add<BankSmsLoadEvent>();
        // The wait names a state type that fits both rows, whether the load ends with the loaded
        // state or by asking for senders.
        QVERIFY(states.waitFor<BankSmsItemsState>());
        const auto *loaded = states.last<BankSmsItemsState>();
        // Unread messages are only counted; they add no placeholder items, so one readable message
        // gives one item beside a count of 2.
        QCOMPARE(loaded->items.size(), 1);
        QCOMPARE(loaded->unreadCount, 2);
        QCOMPARE(BankSmsController::unreadMessage(2), QStringLiteral("۲ پیامک خوانده نشد"));
    }

    // The parse runs in slices side by side (one per processor, of 2,000
    // messages at least); none is lost or moved at their edges, wherever
    // they fall.
    void largeLoadsKeepEveryRecordInOrder() {
        QList<DeviceSms> messages;
        QStringList expected;
        // Each amount equals its index, so a lost, repeated or swapped record shows up in the
        // final comparison. Index 0 also checks that a deposit of 0 is kept.
        for (int index = 0; index < 16'001; ++index) {
            messages.append(deposit(index + 1, QStringLiteral("a"), index));
            expected << QString::number(index);
        }
        // A message that is no bank record sits in the middle: 16,002 go in and 16,001 must come
        // out, with the neighbours of the gap still in order.
        messages.insert(8'000, DeviceSms{0, QStringLiteral("x"), QStringLiteral("سلام")});
        m_source->messages[DeviceSmsKind::inbox] = messages;
        StateRecorder<BankSmsController> states(m_controller);
        m_controller->add<BankSmsLoadEvent>();
        QVERIFY(states.waitFor<BankSmsNumbersNeededState>());
        QStringList amounts;
        for (const auto &item : states.last<BankSmsNumbersNeededState>()->items)
            amounts << item->amountText;
        QCOMPARE(amounts, expected);
    }

    void savingSendersLoadsAgain() {
        m_source->messages[DeviceSmsKind::inbox] = {deposit(1, "a", 10), deposit(2, "b", 20)};
        // Only the sender is filled in, which is all the save event needs from an item. The one
        // event both stores the numbers and starts a load filtered by them.
        auto chosen = std::make_shared<BankSms>();
        chosen->sender = QStringLiteral("b");
        StateRecorder<BankSmsController> states(m_controller);
        m_controller->add<BankSmsNumbersSaveEvent>(BankSmsList{chosen});
        QVERIFY(states.waitFor<BankSmsLoadedState>());
        QCOMPARE(readSelectedNumbers(), QStringList({"b"}));
        QCOMPARE(senders(states.last<BankSmsLoadedState>()->items), QStringList({"b"}));
    }

    void registerRemembersTheSms() {
        auto transaction = std::make_shared<BookTransaction>();
        transaction->id = QStringLiteral("tx-9");
        StateRecorder<BankSmsController> states(m_controller);
        m_controller->add<BankSmsRegisterEvent>(77, transaction);
        QVERIFY(states.waitFor<BankSmsRegisteredState>());
        QCOMPARE(states.last<BankSmsRegisteredState>()->smsId, qint64(77));
        const auto stored = records()->whereBookTransactionIdEquals(QStringLiteral("tx-9"));
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].smsId, std::optional<qint64>(77));

        // The same transaction again cannot be stored: an error, no mark.
        m_controller->add<BankSmsRegisterEvent>(78, transaction);
        QVERIFY(states.waitFor<BankSmsRegisterFailedState>());
        QCOMPARE(states.countOf<BankSmsRegisteredState>(), 1);
    }

    void filterStateCopy() {
        const BankSmsFilteredState state({}, true, false, QStringLiteral("کمترین مبلغ"),
                                         BankSmsListSortType::lowestCost, true);
        // An empty optional keeps the old value, so showDeposits stays true. The caption is
        // carried over even though the sort type changes from lowestCost to newest, so it does not
        // follow the sort type by itself.
        const BankSmsFilteredState copy = state.copyWith(std::nullopt, true, BankSmsListSortType::newest);
        QVERIFY(copy.showDeposits);
        QVERIFY(copy.showWithdrawals);
        QCOMPARE(copy.sortType, BankSmsListSortType::newest);
        QCOMPARE(copy.sortCaption, QStringLiteral("کمترین مبلغ"));
        QVERIFY(!copy.isDefault);
    }
};

// Supplies main() with an application object, which the queued events need. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BankSmsControllerTest)
#include "tst_banksmscontroller.moc"
