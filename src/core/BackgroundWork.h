#pragma once

#include <QFuture>
#include <QPromise>

#include <exception>
#include <memory>
#include <stop_token>
#include <thread>
#include <type_traits>

// Work that may run long (reading a file the user picked) on a thread of its
// own, never on the global thread pool: the application's end waits for that
// pool, and it never waits for this work. The work gets a stop token and
// should look at it often (every megabyte or so); a stop is requested
// - when the application is about to quit (QCoreApplication::aboutToQuit),
//   and again when it is destroyed, which then gives running work at most
//   a third of a second to end before it goes on;
// - by stopBackgroundWork().
// The future holds the work's value, or the exception it threw.
namespace backgroundwork {

// A place in the list of running work; the thread holds it while it runs.
class Registration {
public:
    Registration();
    ~Registration();
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;
    std::stop_token token() const { return m_stop.get_token(); }

private:
    std::stop_source m_stop;
};

}  // namespace backgroundwork

template <typename Work>
auto runInBackground(Work work) -> QFuture<std::invoke_result_t<Work, std::stop_token>> {
    using Value = std::invoke_result_t<Work, std::stop_token>;
    QPromise<Value> promise;
    QFuture<Value> future = promise.future();
    promise.start();
    auto registration = std::make_unique<backgroundwork::Registration>();
    std::thread([promise = std::move(promise), work = std::move(work),
                 registration = std::move(registration)]() mutable {
        try {
            if constexpr (std::is_void_v<Value>)
                work(registration->token());
            else
                promise.addResult(work(registration->token()));
        } catch (...) {
            promise.setException(std::current_exception());
        }
        promise.finish();
        registration.reset();
    }).detach();
    return future;
}

// Requests every running work to stop.
void stopBackgroundWork();
// How many run now.
int runningBackgroundWork();
