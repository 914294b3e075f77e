#pragma once

#include <QCoro/QCoroTask>
#include <QTest>

// Runs a coroutine to its end inside a test, spinning the event loop.
template <typename T>
T awaitTask(QCoro::Task<T> &&task) {
    return QCoro::waitFor(std::move(task));
}

inline void awaitTask(QCoro::Task<> &&task) {
    QCoro::waitFor(std::move(task));
}
