// The controller base: events in, states out, in order; overlapping
// handlers; nothing after close; a listener never outlives its context.

#include "core/Controller.h"
#include "support/StateRecorder.h"

#include <QCoro/QCoroTimer>
#include <QTest>
#include <QTimer>

namespace {

// The virtual destructor makes the base polymorphic, so an event held through a base pointer still
// has a runtime type that can be matched to a handler.
struct CounterEvent {
    virtual ~CounterEvent() = default;
};
struct AddEvent : CounterEvent {
    explicit AddEvent(int v) : value(v) {}
    int value;
};
struct SlowAddEvent : CounterEvent {
    SlowAddEvent(int v, int ms) : value(v), delayMs(ms) {}
    int value;
    int delayMs;
};
// Waits until its gate (a running single-shot timer) fires.
struct GatedAddEvent : CounterEvent {
    // The gate is borrowed, not owned: it has to outlive the handler's wait on it.
    GatedAddEvent(int v, QTimer *g) : value(v), gate(g) {}
    int value;
    QTimer *gate;
};
// CounterController registers no handler for this type, which is what unknownEventIsIgnored needs.
struct UnknownEvent : CounterEvent {};

struct CounterState {
    virtual ~CounterState() = default;
};
struct InitialState : CounterState {};
struct ValueState : CounterState {
    explicit ValueState(int v) : value(v) {}
    int value;
};
struct BusyState : CounterState {};

class CounterController : public Controller<CounterEvent, CounterState> {
public:
    // InitialState is the state before any event. Each on() call binds one event type to one
    // member function; a handler may be a plain function or a coroutine.
    CounterController() : Controller(std::make_shared<InitialState>()) {
        on<AddEvent>(&CounterController::onAdd);
        on<SlowAddEvent>(&CounterController::onSlowAdd);
        on<GatedAddEvent>(&CounterController::onGatedAdd);
    }

    // Shared by the three handlers. The two waiting ones change it after their wait, so additions
    // made meanwhile by another handler are kept.
    int total = 0;

private:
    void onAdd(std::shared_ptr<const AddEvent> event) {
        total += event->value;
        emitNew<ValueState>(total);
    }

    // The event comes as a shared_ptr by value on purpose: the coroutine frame holds its own copy,
    // so event->value is still valid after the wait. A reference parameter could dangle by then.
    QCoro::Task<> onSlowAdd(std::shared_ptr<const SlowAddEvent> event) {
        emitNew<BusyState>();
        // The timer is a local of the coroutine, so it lives in the frame and lasts as long as the
        // wait on it.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(event->delayMs);
        co_await timer;
        total += event->value;
        emitNew<ValueState>(total);
    }

    QCoro::Task<> onGatedAdd(std::shared_ptr<const GatedAddEvent> event) {
        emitNew<BusyState>();
        co_await *event->gate;
        total += event->value;
        emitNew<ValueState>(total);
    }
};

// A gate that stays shut until open() is called.
struct Gate {
    // The timer has to be running for a handler to wait on it, so it starts with a full day,
    // 86,400,000 ms, far longer than a test lasts.
    Gate() {
        timer.setSingleShot(true);
        timer.start(24 * 3600 * 1000);
    }
    // Restarts the running timer with no delay. It fires from the event loop, so the waiting
    // handler resumes after this call has returned.
    void open() { timer.start(0); }
    QTimer timer;
};

}  // namespace

class ControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addReturnsAtOnceAndStatesArriveInOrder() {
        auto controller = makeController<CounterController>();
        StateRecorder<CounterController> recorder(controller);
        controller->add<AddEvent>(1);
        controller->add<AddEvent>(2);
        QCOMPARE(recorder.count(), 0);  // nothing ran inside add()
        QVERIFY(recorder.waitForCount(2));
        // Each state carries the running total: 0 + 1 = 1, then 1 + 2 = 3.
        QCOMPARE(stateAs<ValueState>(recorder.states()[0])->value, 1);
        QCOMPARE(stateAs<ValueState>(recorder.states()[1])->value, 3);
        QCOMPARE(stateAs<ValueState>(controller->state())->value, 3);
    }

    void equalStatesAreAllDelivered() {
        auto controller = makeController<CounterController>();
        StateRecorder<CounterController> recorder(controller);
        // Adding 0 leaves the total at 0, so both states hold the same value. Dropping repeats
        // would leave one state and the wait for two would fail.
        controller->add<AddEvent>(0);
        controller->add<AddEvent>(0);
        QVERIFY(recorder.waitForCount(2));
        QCOMPARE(recorder.countOf<ValueState>(), 2);
    }

    void handlersOverlap() {
        auto controller = makeController<CounterController>();
        StateRecorder<CounterController> recorder(controller);
        // The slow handler reports busy and waits 200 ms; meanwhile the quick one makes the total
        // 1; the slow one then adds 10 to that. The states are busy, 1, 11.
        controller->add<SlowAddEvent>(10, 200);
        controller->add<AddEvent>(1);
        QVERIFY(recorder.waitForCount(3));
        // The quick event did not wait for the slow one.
        QVERIFY(stateAs<BusyState>(recorder.states()[0]));
        QCOMPARE(stateAs<ValueState>(recorder.states()[1])->value, 1);
        QCOMPARE(stateAs<ValueState>(recorder.states()[2])->value, 11);
    }

    void closedControllerEmitsNothingMore() {
        auto controller = makeController<CounterController>();
        StateRecorder<CounterController> recorder(controller);
        Gate gate;
        controller->add<GatedAddEvent>(5, &gate.timer);
        QVERIFY(recorder.waitFor<BusyState>());
        controller->close();
        // Two ways to emit after close are tried: a new event, and the handler that was already
        // waiting and resumes when the gate opens.
        controller->add<AddEvent>(1);
        gate.open();
        // The waiting handler has ended once it holds the controller no more.
        QTRY_COMPARE(controller.use_count(), 1L);
        // The one state is the BusyState from before close(). Neither the new event nor the
        // resumed handler added a ValueState.
        QCOMPARE(recorder.count(), 1);
        QVERIFY(controller->isClosed());
    }

    void runningHandlerKeepsItsControllerAlive() {
        auto controller = makeController<CounterController>();
        // A weak pointer watches the controller's lifetime without prolonging it.
        std::weak_ptr<CounterController> weak = controller;
        StateRecorder<CounterController> recorder(controller);
        Gate gate;
        controller->add<GatedAddEvent>(5, &gate.timer);
        QVERIFY(recorder.waitFor<BusyState>());  // the handler is waiting now
        controller->close();
        controller.reset();
        // The test has given up its own reference, so what keeps the controller alive here is the
        // waiting handler. Once the gate opens and the handler ends, the weak pointer expires,
        // which also shows that the recorder holds no owning reference.
        QVERIFY(!weak.expired());
        gate.open();
        QTRY_VERIFY(weak.expired());
    }

    void queuedEventOfDroppedControllerIsIgnored() {
        auto controller = makeController<CounterController>();
        controller->add<AddEvent>(1);
        controller.reset();
        // The wait runs the event loop, so the queued event gets its turn after the controller was
        // released.
        QTest::qWait(20);  // nothing crashes
    }

    void listenerStopsWithItsContext() {
        auto controller = makeController<CounterController>();
        int calls = 0;
        auto context = std::make_unique<QObject>();
        controller->listen(context.get(), [&calls](const auto &) { ++calls; });
        controller->add<AddEvent>(1);
        QTRY_COMPARE(calls, 1);
        context.reset();
        controller->add<AddEvent>(1);
        // That nothing happens can't be awaited as a condition, so the loop runs for a fixed time
        // before the count is checked again.
        QTest::qWait(20);
        QCOMPARE(calls, 1);
    }

    void listenerMayDropTheLastReference() {
        auto controller = makeController<CounterController>();
        std::weak_ptr<CounterController> weak = controller;
        QObject context;
        int calls = 0;
        // The lambda captures the test's own shared_ptr by reference and empties it while the
        // state is being delivered. The controller has to survive until delivery ends: the second
        // listener still gets the same state, which makes calls 2.
        controller->listen(&context, [&](const auto &) {
            ++calls;
            controller.reset();  // the page goes away inside the listener
        });
        controller->listen(&context, [&](const auto &) { ++calls; });
        // The temporary from lock() lives to the end of this statement, so it keeps no lasting
        // reference.
        weak.lock()->add<AddEvent>(1);
        QTRY_VERIFY(weak.expired());
        QCOMPARE(calls, 2);
    }

    void unknownEventIsIgnored() {
        auto controller = makeController<CounterController>();
        StateRecorder<CounterController> recorder(controller);
        // If the unknown event had emitted anything, that state would come first and the check for
        // the value 2 at index 0 would fail.
        controller->add<UnknownEvent>();
        controller->add<AddEvent>(2);
        QVERIFY(recorder.waitForCount(1));
        QCOMPARE(stateAs<ValueState>(recorder.states()[0])->value, 2);
    }
};

QTEST_GUILESS_MAIN(ControllerTest)
#include "tst_controller.moc"
