/*
 * Keeps one process-wide factory and calls it on each request for a source; with none set, callers
 * get null.
 */
#include "platform/SmsSource.h"

namespace {

SmsSourceFactory &storedFactory() {
    static SmsSourceFactory factory;
    return factory;
}

}  // namespace

void setSmsSourceFactory(SmsSourceFactory factory) {
    storedFactory() = std::move(factory);
}

std::shared_ptr<SmsSource> smsSource() {
    const SmsSourceFactory &factory = storedFactory();
    return factory ? factory() : nullptr;
}
