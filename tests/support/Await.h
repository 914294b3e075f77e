#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTest>

#include <exception>
#include <optional>

namespace awaitdetail {

// Runs the task and records its value or its exception. QCoro's own
// waitFor loses an exception (its loop then never ends), so a test that
// expects a throw would hang instead of seeing it.
template <typename T>
QCoro::Task<> runCapturing(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error, bool &done,
                           QEventLoop &loop) {
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<> runCapturing(QCoro::Task<> task, std::exception_ptr &error, bool &done, QEventLoop &loop) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

}  // namespace awaitdetail

// Runs a coroutine to its end inside a test, spinning the event loop; an
// exception of the coroutine is thrown again here.
template <typename T>
T awaitTask(QCoro::Task<T> &&task) {
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    awaitdetail::runCapturing(std::move(task), result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> &&task) {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    awaitdetail::runCapturing(std::move(task), error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}
