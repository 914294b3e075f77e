#pragma once

#include <QStringList>

// The payment kinds of book and bank transactions, sent as "type", in the
// order the forms offer them. A record without a kind reads as the last one,
// "سایر".
const QStringList &bankPaymentTypes();
