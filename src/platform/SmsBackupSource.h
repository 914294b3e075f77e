#pragma once

#include "platform/SmsSource.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <stdexcept>
#include <stop_token>

class QIODevice;

// One message of an SMS backup file, with the folder it came from.
struct BackupSms {
    DeviceSmsKind kind = DeviceSmsKind::inbox;
    DeviceSms sms;
    // The message's date (milliseconds since the epoch), when it reads as a
    // whole number.
    std::optional<qint64> date;
};

// What a backup holds: the messages that read whole, and how many <sms>
// elements could not be read (a character that is not allowed, a broken
// or cut-off element, one without a type attribute, one beyond the bounds
// below); those are left out.
struct SmsBackupContents {
    QList<BackupSms> messages;
    int unreadCount = 0;
};

// The bounds of one message: a larger <sms> element, or one with more
// attributes, is not read (and counted).
inline constexpr qsizetype maximumSmsElementBytes = 1024 * 1024;
inline constexpr int maximumSmsAttributes = 256;
// A larger backup is refused.
inline constexpr qint64 maximumBackupSize = 512LL * 1024 * 1024;

// Thrown when a read was stopped through its stop token.
class SmsBackupCancelled : public std::runtime_error {
public:
    SmsBackupCancelled() : std::runtime_error("reading the SMS backup was stopped") {}
};

// Reads the XML backup that phone backup tools export:
//   <smses><sms address="…" date="…" type="1|2|3" body="…"/>…</smses>
// type 1 is the inbox, 2 sent, 3 a draft; other types are left out. Each
// message gets a stable id made from its sender, date and body (a message
// stored twice gets one id). The messages stay in the file's order.
//
// The file is hostile until read: it is read in pieces, once, in time
// linear in its size, and only the messages are kept (decoded in batches on
// a few threads of their own while the reading goes on). A document with a
// DTD or any other declaration is refused before anything in it is read as
// an entity; only the five predefined entities and character references
// are understood (a surrogate pair written as two references reads as its
// character). UTF-8 (also with a byte order mark), UTF-16 with a byte order
// mark, and encodings a declaration names are read.
//
// One broken message loses no other: a '<' cannot stand in a value, so it
// ends a value whose closing quote is missing and the element with it; a
// "<!" that opens neither a comment, a CDATA section nor a declaration is a
// broken element, skipped to its '>'; an <sms …> tag followed by text (the
// rest of its attributes after a stray '>') is not read. Each is counted
// once as not read. Up to the next message's start, what is left of a
// broken element is no markup: a comment, a CDATA section, an instruction
// or the root's end tag opened there is skipped as a stray "<!" is (a
// declaration is still refused).
//
// Throws std::runtime_error when the file is no such backup (also a root
// whose elements are of another shape, with no <sms> among them), is larger
// than maximumBackupSize, or has a declaration; SmsBackupCancelled when
// `stop` was requested.
SmsBackupContents readSmsBackup(QIODevice &device, std::stop_token stop = {});

// Reads the backup at `path`: a regular file only (a pipe or a device is
// refused without waiting for it), as readSmsBackup.
SmsBackupContents readSmsBackupFile(const QString &path, std::stop_token stop = {});

// Orders the messages newest first by date, stably; a message whose date
// does not read goes after every dated one.
void sortNewestFirst(QList<BackupSms> &messages);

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
    // Reads on a thread of its own (see core/BackgroundWork.h): the program
    // never waits for it when it ends. Newest first, as a phone gives them
    // (a backup lists them oldest first): by date, those of one date in the
    // file's order, those without a readable date last.
    QCoro::Task<QList<DeviceSms>> readMessages(DeviceSmsKind kind) override;
    // How many messages of the file last read could not be read.
    int unreadCount() const override;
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
        std::shared_ptr<const SmsBackupContents> contents;
    };
    std::shared_ptr<Cache> m_cache = std::make_shared<Cache>();
};
