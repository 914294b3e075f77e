/*
 * Keeps one signed count for the whole process, 0 until set() replaces it.
 */
#include "core/SmsCreditCounter.h"

namespace smsCreditCounter {
namespace {
qint64 credit = 0;
}

qint64 value() {
    return credit;
}

void set(qint64 newCredit) {
    credit = newCredit;
}

void decrement() {
    --credit;
}

}  // namespace smsCreditCounter
