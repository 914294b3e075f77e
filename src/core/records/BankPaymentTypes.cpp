/*
 * Supplies the one list of payment kinds.
 */
#include "core/records/BankPaymentTypes.h"

const QStringList &bankPaymentTypes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList kinds{
        QStringLiteral("نقدی"),         QStringLiteral("کارت به کارت"), QStringLiteral("پایا"),
        QStringLiteral("پل"),           QStringLiteral("پرداخت آنلاین"), QStringLiteral("ساتنا"),
        QStringLiteral("پوز"),          QStringLiteral("حواله"),        QStringLiteral("چک پاس شده"),
        QStringLiteral("سایر"),
    };
    return kinds;
}
