#pragma once

#include "platform/SmsSource.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <mutex>

class QIODevice;

// One message of an SMS backup file, with the folder it came from.
struct BackupSms {
    DeviceSmsKind kind = DeviceSmsKind::inbox;
    DeviceSms sms;
};

// Reads the XML backup that phone backup tools export:
//   <smses><sms address="…" date="…" type="1|2|3" body="…"/>…</smses>
// type 1 is the inbox, 2 sent, 3 a draft; other types are left out. Each
// message gets a stable id made from its sender, date and body. Throws
// std::runtime_error when the file is not such a backup.
QList<BackupSms> readSmsBackup(QIODevice &device);

// The stable, non-zero, positive id of a backed-up message.
qint64 stableSmsId(const QString &sender, const QString &date, const QString &body);

// The desktop's SMS source: a desktop has no inbox, so the user picks a
// backup file exported from the phone. Asking for the permission asks for
// the file (a chosen file grants it, a cancelled choice denies it); later
// reads use the same file, kept in the preferences under "smsBackupFile".
class SmsBackupSource : public SmsSource {
public:
    // `chooseFile` asks the user for a file; an empty text when cancelled.
    explicit SmsBackupSource(std::function<QCoro::Task<QString>()> chooseFile);

    QCoro::Task<SmsPermissionStatus> permissionStatus() override;
    QCoro::Task<std::optional<SmsPermissionStatus>> requestPermission() override;
    QCoro::Task<QList<DeviceSms>> readMessages(DeviceSmsKind kind) override;
    void openSettings() override;

    // The file in use; empty before one was chosen.
    static QString chosenFile();

private:
    QCoro::Task<> chooseAgain();

    std::function<QCoro::Task<QString>()> m_chooseFile;
    // The last file read, so the three reads of one load parse it once.
    struct Cache {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const QList<BackupSms>> messages;
    };
    std::shared_ptr<Cache> m_cache = std::make_shared<Cache>();
};
