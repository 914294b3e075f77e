#pragma once

#include <QObject>
#include <QTest>
#include <memory>
#include <vector>

// Records every state a controller emits, for tests.
template <typename C>
class StateRecorder {
public:
    using StatePtr = typename C::StatePtr;

    explicit StateRecorder(const std::shared_ptr<C> &controller) {
        controller->listen(&m_context, [this](const StatePtr &state) { m_states.push_back(state); });
    }

    const std::vector<StatePtr> &states() const { return m_states; }
    int count() const { return static_cast<int>(m_states.size()); }
    void clear() { m_states.clear(); }

    template <typename S>
    int countOf() const {
        int n = 0;
        for (const auto &state : m_states)
            if (dynamic_cast<const S *>(state.get()))
                ++n;
        return n;
    }

    // The last state of kind S, or null.
    template <typename S>
    const S *last() const {
        for (auto it = m_states.rbegin(); it != m_states.rend(); ++it)
            if (auto *typed = dynamic_cast<const S *>(it->get()))
                return typed;
        return nullptr;
    }

    // Spins the event loop until a state of kind S arrives (true) or the time
    // is up (false).
    template <typename S>
    bool waitFor(int timeoutMs = 10000) {
        const int before = countOf<S>();
        return QTest::qWaitFor([&] { return countOf<S>() > before; }, timeoutMs) || countOf<S>() > before;
    }

    // Spins the event loop until `n` states in all have arrived.
    bool waitForCount(int n, int timeoutMs = 10000) {
        return QTest::qWaitFor([&] { return count() >= n; }, timeoutMs);
    }

    // Names of the recorded state kinds, for failure messages.
    QStringList kinds() const {
        QStringList names;
        for (const auto &state : m_states)
            names << QString::fromLatin1(typeid(*state).name());
        return names;
    }

private:
    QObject m_context;
    std::vector<StatePtr> m_states;
};
