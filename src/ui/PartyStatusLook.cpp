/*
 * Maps a party status to the fixed words, colour, image and prefix that show it.
 */
#include "ui/PartyStatusLook.h"

#include "ui/AppTheme.h"

PartyStatusLook partyStatusLook(AccountPartyStatus status) {
    switch (status) {
    case AccountPartyStatus::creditor:
        return {QStringLiteral("بدهکار هستید"), argb(0xFF007F5F), QStringLiteral(":/images/debtor.png"),
                QStringLiteral("به")};
    case AccountPartyStatus::debtor:
        return {QStringLiteral("طلبکار هستید"), argb(0xFFD70040), QStringLiteral(":/images/creditor.png"),
                QStringLiteral("از")};
    // Leaving the switch here lets clear and a value outside the enum share the settled look
    // below.
    case AccountPartyStatus::clear:
        break;
    }
    return {QStringLiteral("تسویه هستید"), argb(0xFF9E9E9E), QStringLiteral(":/images/balance.png"),
            QStringLiteral("با")};
}
