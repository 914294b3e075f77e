#pragma once

#include "platform/DeviceSms.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

// Where the device's SMS messages come from, with the permission to read
// them. The program asks for the permission, reads one kind of message at a
// time, and may send the user to the place where the permission is given.
class SmsSource {
public:
    virtual ~SmsSource() = default;

    // The permission as it stands now, without asking the user.
    virtual QCoro::Task<SmsPermissionStatus> permissionStatus() = 0;
    // Asks the user; no value when no answer came.
    virtual QCoro::Task<std::optional<SmsPermissionStatus>> requestPermission() = 0;
    // The messages of one kind, in the order the source keeps them. Throws
    // std::runtime_error when they cannot be read.
    virtual QCoro::Task<QList<DeviceSms>> readMessages(DeviceSmsKind kind) = 0;
    // How many messages the last read could not read and left out (they
    // are in no kind's answer); 0 for a source that reads every message.
    virtual int unreadCount() const { return 0; }
    // Opens the place where the user gives the permission again.
    virtual void openSettings() = 0;
};

