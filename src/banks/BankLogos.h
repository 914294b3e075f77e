#pragma once

#include <QString>
#include <array>

struct BankLogoKey {
    const char16_t *bankName;
    const char *key;
};

// Bank names as the messages write them, with the key of their logo.
extern const std::array<BankLogoKey, 35> bankLogoKeys;

// The logo key of a bank name (compared exactly); "markazi" for any other
// name, the empty name included.
QString bankLogoKey(const QString &bankName);

// The resource path of the logo of a bank name.
QString bankLogoPath(const QString &bankName);
