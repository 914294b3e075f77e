#pragma once

#include <QList>
#include <QString>
#include <optional>

// One SMS message of the device, with the fields the program reads; each
// may be missing.
struct DeviceSms {
    std::optional<qint64> id;
    std::optional<QString> sender;
    std::optional<QString> body;
};

// The folders of the device's messages that the program reads.
enum class DeviceSmsKind { sent, inbox, draft };

// The answers of the SMS permission.
enum class SmsPermissionStatus { granted, denied, permanentlyDenied, restricted, limited, provisional };
