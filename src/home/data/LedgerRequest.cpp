#include "home/data/LedgerRequest.h"

#include <atomic>

quint64 nextLedgerRequestId() {
    static std::atomic<quint64> last{0};
    return ++last;
}

LedgerRequest LedgerRequest::renewed() const {
    LedgerRequest again = *this;
    again.id = nextLedgerRequestId();
    return again;
}
