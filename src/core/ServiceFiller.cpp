/*
 * Keeps one replaceable start-up step for the process and runs it on request.
 */
#include "core/ServiceFiller.h"

namespace {

ServiceFiller &storedFiller() {
    static ServiceFiller filler;
    return filler;
}

}  // namespace

void setServiceFiller(ServiceFiller filler) {
    storedFiller() = std::move(filler);
}

QCoro::Task<> fillServices() {
    // A copy, so that setServiceFiller() can replace the stored step while this one is still
    // suspended.
    const ServiceFiller filler = storedFiller();
    if (filler)
        co_await filler();
}
