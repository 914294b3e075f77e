#pragma once

#include <QtGlobal>

// Money travels in Rial; Toman is a tenth of it. A Toman copy drops the
// remainder, truncating toward zero (-15 Rial is -1 Toman).
constexpr qint64 tomanFromRial(qint64 rial) {
    return rial / 10;
}

constexpr qint64 rialFromToman(qint64 toman) {
    return toman * 10;
}
