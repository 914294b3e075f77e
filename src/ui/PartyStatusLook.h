#pragma once

#include "core/records/Enums.h"

#include <QColor>
#include <QString>

// How a party's status is shown wherever a party's balance appears (the
// party list's rows, the party page's balance card, the add page's balance
// line): the words, their colour, the sign and the word put before the
// party's name in a row's title.
//
// The words are the user's side of the balance: a creditor party (more
// claim than debt) is someone the user owes, so it reads "بدهکار هستید" in
// green; a debtor party reads "طلبکار هستید" in red; a settled one
// "تسویه هستید" in grey.
struct PartyStatusLook {
    QString words;
    QColor colour;
    QString image;        // a resource path, e.g. ":/images/debtor.png"
    QString titlePrefix;  // "به", "از" or "با"
};

PartyStatusLook partyStatusLook(AccountPartyStatus status);
