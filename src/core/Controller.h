#pragma once

#include "core/AppLog.h"
#include "core/StateNotifier.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

// The base of every controller: events in, immutable states out.
//
// - add() returns at once; the handler runs on a later turn of the event loop,
//   and events are taken up in the order they were added.
// - Handlers may await; a new event does not wait for an earlier handler, so
//   handlers of one controller may overlap.
// - Every emitted state reaches every listener (no equality check unless a
//   controller opts into one with isSameState()).
// - After close() nothing more is emitted, also by handlers still awaiting;
//   an event added before close() is still handled.
// - A controller lives in a std::shared_ptr (create it with makeController);
//   a running handler keeps its controller alive until it ends.
template <typename EventT, typename StateT>
class Controller : public std::enable_shared_from_this<Controller<EventT, StateT>> {
public:
    using Event = EventT;
    using State = StateT;
    using EventPtr = std::shared_ptr<const EventT>;
    using StatePtr = std::shared_ptr<const StateT>;

    explicit Controller(StatePtr initial) : m_state(std::move(initial)) {}
    virtual ~Controller() = default;

    Controller(const Controller &) = delete;
    Controller &operator=(const Controller &) = delete;

    // Hands an event to the controller; returns at once.
    void add(EventPtr event) {
        if (m_closed || !event)
            return;
        auto weak = this->weak_from_this();
        // An event added before close() is still handled (a form closed on
        // the turn of its press still sends its change); only its states go
        // unheard.
        QMetaObject::invokeMethod(
            m_notifier.get(),
            [weak, event] {
                if (auto self = weak.lock())
                    self->handle(event);
            },
            Qt::QueuedConnection);
    }

    template <typename E, typename... Args>
    void add(Args &&...args) {
        add(std::make_shared<const E>(std::forward<Args>(args)...));
    }

    const StatePtr &state() const { return m_state; }

    // Calls `listener` with every state emitted from now on, while `context`
    // is alive. The connection may be dropped with QObject::disconnect.
    QMetaObject::Connection listen(const QObject *context,
                                   std::function<void(const StatePtr &)> listener) {
        return QObject::connect(
            m_notifier.get(), &StateNotifier::emitted, context,
            [listener = std::move(listener)](const std::shared_ptr<const void> &state) {
                listener(std::static_pointer_cast<const StateT>(state));
            });
    }

    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

protected:
    // Registers the handler of one event type. A handler either runs to its end
    // at once or is a coroutine that may await.
    template <typename E, typename Derived>
    void on(QCoro::Task<> (Derived::*handler)(std::shared_ptr<const E>)) {
        m_handlers[std::type_index(typeid(E))] = [handler](Controller *base, const EventPtr &event) {
            auto self = std::static_pointer_cast<Derived>(base->shared_from_this());
            runDetached(self, [self, handler, typed = std::static_pointer_cast<const E>(event)] {
                return (self.get()->*handler)(typed);
            });
        };
    }

    template <typename E, typename Derived>
    void on(void (Derived::*handler)(std::shared_ptr<const E>)) {
        m_handlers[std::type_index(typeid(E))] = [handler](Controller *base, const EventPtr &event) {
            auto *self = static_cast<Derived *>(base);
            (self->*handler)(std::static_pointer_cast<const E>(event));
        };
    }

    void emitState(StatePtr state) {
        if (m_closed || !state)
            return;
        if (isSameState(m_state, state))
            return;
        // Keeps the controller alive while listeners run, even when one of
        // them drops the last outside reference.
        auto keepAlive = this->weak_from_this().lock();
        m_state = state;
        Q_EMIT m_notifier->emitted(std::static_pointer_cast<const void>(std::move(state)));
    }

    template <typename S, typename... Args>
    void emitNew(Args &&...args) {
        emitState(std::make_shared<const S>(std::forward<Args>(args)...));
    }

    // Controllers whose states compare by value override this; by default
    // every state is delivered.
    virtual bool isSameState(const StatePtr &, const StatePtr &) const { return false; }

public:
    // Runs an event's handler now; for tests and benchmarks that drive a
    // controller without an event loop.
    void dispatch(const EventPtr &event) {
        if (m_closed)
            return;
        handle(event);
    }

private:
    void handle(const EventPtr &event) {
        const auto found = m_handlers.find(std::type_index(typeid(*event)));
        if (found == m_handlers.end()) {
            qCWarning(appLog) << "no handler for event" << typeid(*event).name();
            return;
        }
        try {
            found->second(this, event);
        } catch (const std::exception &error) {
            qCWarning(appLog) << "event handler failed:" << error.what();
        }
    }

    template <typename Self, typename Start>
    static QCoro::Task<> runDetached(std::shared_ptr<Self> self, Start start) {
        // `self` and `start` live in this frame until the handler has ended.
        try {
            co_await start();
        } catch (const std::exception &error) {
            qCWarning(appLog) << "event handler failed:" << error.what();
        }
    }

    StatePtr m_state;
    bool m_closed = false;
    std::unique_ptr<StateNotifier> m_notifier = std::make_unique<StateNotifier>();
    std::unordered_map<std::type_index, std::function<void(Controller *, const EventPtr &)>> m_handlers;
};

template <typename C, typename... Args>
std::shared_ptr<C> makeController(Args &&...args) {
    return std::make_shared<C>(std::forward<Args>(args)...);
}

// The state as a given kind, or null.
template <typename T, typename S>
const T *stateAs(const std::shared_ptr<const S> &state) {
    return dynamic_cast<const T *>(state.get());
}
