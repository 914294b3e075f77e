#pragma once

#include <QtGlobal>

// The process-wide count of notification SMS messages the user may still
// send: set when the user record is loaded and when a login or a code
// verification answers, lowered by one per notification sent, 0 at logout.
namespace smsCreditCounter {

qint64 value();
void set(qint64 credit);
void decrement();

}  // namespace smsCreditCounter
