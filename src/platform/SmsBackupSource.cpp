#include "platform/SmsBackupSource.h"

#include "core/AppLog.h"
#include "core/storage/Preferences.h"

#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace {

const QString backupFileKey = QStringLiteral("smsBackupFile");

// A backup larger than this is refused rather than read into memory.
constexpr qint64 maximumBackupSize = 512LL * 1024 * 1024;

std::optional<DeviceSmsKind> kindOf(QStringView type) {
    if (type == u"1")
        return DeviceSmsKind::inbox;
    if (type == u"2")
        return DeviceSmsKind::sent;
    if (type == u"3")
        return DeviceSmsKind::draft;
    return std::nullopt;
}

std::optional<QString> attribute(const QXmlStreamAttributes &attributes, QLatin1String name) {
    if (!attributes.hasAttribute(name))
        return std::nullopt;
    return attributes.value(name).toString();
}

QList<BackupSms> readBackupFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the SMS backup cannot be opened");
    if (file.size() > maximumBackupSize)
        throw std::runtime_error("the SMS backup is too large");
    return readSmsBackup(file);
}

}  // namespace

qint64 stableSmsId(const QString &sender, const QString &date, const QString &body) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(sender.toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(date.toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(body.toUtf8());
    const QByteArray digest = hash.result();
    quint64 value = 0;
    for (int index = 0; index < 8; ++index)
        value = (value << 8) | static_cast<quint8>(digest[index]);
    value &= 0x7fffffffffffffffULL;
    return value == 0 ? 1 : static_cast<qint64>(value);
}

QList<BackupSms> readSmsBackup(QIODevice &device) {
    QXmlStreamReader reader(&device);
    QList<BackupSms> messages;
    bool sawRoot = false;
    while (reader.readNextStartElement()) {
        if (!sawRoot) {
            if (reader.name() != u"smses")
                throw std::runtime_error("not an SMS backup");
            sawRoot = true;
            continue;
        }
        if (reader.name() == u"sms") {
            const QXmlStreamAttributes attributes = reader.attributes();
            if (const auto kind = kindOf(attributes.value(QLatin1String("type")))) {
                BackupSms message;
                message.kind = *kind;
                message.sms.sender = attribute(attributes, QLatin1String("address"));
                message.sms.body = attribute(attributes, QLatin1String("body"));
                const QString date = attributes.value(QLatin1String("date")).toString();
                message.sms.id = stableSmsId(message.sms.sender.value_or(QString()), date,
                                             message.sms.body.value_or(QString()));
                messages.append(std::move(message));
            }
        }
        reader.skipCurrentElement();
    }
    if (reader.hasError() || !sawRoot)
        throw std::runtime_error("not an SMS backup");
    return messages;
}

SmsBackupSource::SmsBackupSource(std::function<QCoro::Task<QString>()> chooseFile)
    : m_chooseFile(std::move(chooseFile)) {}

QString SmsBackupSource::chosenFile() {
    return preferences().text(backupFileKey);
}

QCoro::Task<SmsPermissionStatus> SmsBackupSource::permissionStatus() {
    const QString path = chosenFile();
    const QFileInfo info(path);
    co_return !path.isEmpty() && info.isFile() && info.isReadable() ? SmsPermissionStatus::granted
                                                                    : SmsPermissionStatus::denied;
}

QCoro::Task<std::optional<SmsPermissionStatus>> SmsBackupSource::requestPermission() {
    if (!m_chooseFile)
        co_return std::nullopt;
    const QString path = co_await m_chooseFile();
    if (path.isEmpty())
        co_return SmsPermissionStatus::denied;
    preferences().setText(backupFileKey, path);
    co_return SmsPermissionStatus::granted;
}

QCoro::Task<QList<DeviceSms>> SmsBackupSource::readMessages(DeviceSmsKind kind) {
    const QString path = chosenFile();
    if (path.isEmpty())
        throw std::runtime_error("no SMS backup was chosen");
    const QFileInfo info(path);
    std::shared_ptr<Cache> cache = m_cache;
    std::shared_ptr<const QList<BackupSms>> messages;
    if (cache->messages && cache->path == path && cache->modified == info.lastModified() &&
        cache->size == info.size()) {
        messages = cache->messages;
    } else {
        // Read on a worker: a backup may hold tens of thousands of messages.
        QFuture<QList<BackupSms>> reading = QtConcurrent::run(&readBackupFile, path);
        QList<BackupSms> read = co_await reading;
        messages = std::make_shared<const QList<BackupSms>>(std::move(read));
        cache->path = path;
        cache->modified = info.lastModified();
        cache->size = info.size();
        cache->messages = messages;
    }
    QList<DeviceSms> result;
    for (const BackupSms &message : *messages) {
        if (message.kind == kind)
            result.append(message.sms);
    }
    co_return result;
}

void SmsBackupSource::openSettings() {
    chooseAgain();
}

QCoro::Task<> SmsBackupSource::chooseAgain() {
    if (!m_chooseFile)
        co_return;
    const QString path = co_await m_chooseFile();
    if (!path.isEmpty())
        preferences().setText(backupFileKey, path);
}
