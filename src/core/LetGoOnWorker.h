#pragma once

#include <QThreadPool>
#include <memory>

// Lets go of a large value (a loaded list of 100,000 records) on a worker
// thread, so that freeing it does not hold up the interface thread. Only
// the value's own hold moves there: records another holder keeps (the
// ledger's) merely lose one count there, and the value is freed where its
// last holder lets go of it. The value must not be read or written after.
template <typename T>
void letGoOnWorker(std::shared_ptr<T> value) {
    if (!value)
        return;
    // Only a pointer to the hold goes into the task, so the hold is always
    // let go on the worker (a copy in the task could otherwise keep the last
    // hold on this thread).
    auto *hold = new std::shared_ptr<T>(std::move(value));
    QThreadPool::globalInstance()->start([hold] { delete hold; });
}
