/*
 * Answers permission questions and message reads from fields the test sets, and records reads and
 * settings visits.
 */
#pragma once

#include "platform/SmsSource.h"

#include <QMap>
#include <stdexcept>

// A device with fixed messages of each kind and a fixed permission.
class FakeSmsSource : public SmsSource {
public:
    SmsPermissionStatus status = SmsPermissionStatus::denied;
    // Independent of the status: a request returns this without changing it; empty means no
    // answer.
    std::optional<SmsPermissionStatus> answer;
    QMap<DeviceSmsKind, QList<DeviceSms>> messages;
    bool failReads = false;
    QList<DeviceSmsKind> reads;
    int settingsOpened = 0;
    int unread = 0;

    QCoro::Task<SmsPermissionStatus> permissionStatus() override { co_return status; }
    QCoro::Task<std::optional<SmsPermissionStatus>> requestPermission() override { co_return answer; }
    QCoro::Task<QList<DeviceSms>> readMessages(DeviceSmsKind kind) override {
        // Noted before the failure check, so failed reads are listed too.
        reads.append(kind);
        if (failReads)
            throw std::runtime_error("no inbox");
        co_return messages.value(kind);
    }
    int unreadCount() const override { return unread; }
    void openSettings() override { ++settingsOpened; }
};
