/*
 * Runs each secret read or write as a QtKeychain job and switches to an in-memory store for the
 * rest of the run once a job fails. Reads and writes share one flag that is set but not cleared,
 * so after the first failure no new keyring job starts. Writes go to memory first, which is why
 * reads made after the switch still find values written during this run.
 */
#include "core/storage/KeychainSecretStore.h"

#include "core/AppLog.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <chrono>

namespace {
// A keyring that does not answer within this time counts as absent.
constexpr auto keyringAnswerTime = std::chrono::seconds(5);
}

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

void KeychainSecretStore::fallBackToMemory(const QString &reason) {
    // Only the first failure is logged; a write job that was already running may fail later and
    // changes nothing.
    if (m_fellBack)
        return;
    m_fellBack = true;
    qCWarning(appLog).noquote() << "No keyring service answered (" + reason +
                                       "); the session is kept in memory for this run only.";
}

QCoro::Task<QString> KeychainSecretStore::read(const QString &key) {
    if (m_fellBack)
        co_return co_await m_memory.read(key);

    auto *job = new QKeychain::ReadPasswordJob(m_service);
    // error() and textData() are read after finished, so the job must not delete itself; the guard
    // hands it to deleteLater() on every way out.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    std::unique_ptr<QKeychain::ReadPasswordJob, void (*)(QKeychain::ReadPasswordJob *)> guard(
        job, [](QKeychain::ReadPasswordJob *j) { j->deleteLater(); });
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, keyringAnswerTime);
    if (!finished.has_value()) {
        fallBackToMemory(QStringLiteral("no answer"));
        co_return QString();
    }
    switch (job->error()) {
    case QKeychain::NoError:
        co_return job->textData();
    case QKeychain::EntryNotFound:
        co_return QString();
    default:
        fallBackToMemory(job->errorString());
        co_return QString();
    }
}

void KeychainSecretStore::write(const QString &key, const QString &value) {
    // The in-memory copy always holds the latest value, so a keyring that
    // fails while writing loses nothing for this run.
    m_memory.write(key, value);
    if (m_fellBack)
        return;
    QKeychain::Job *job = nullptr;
    if (value.isEmpty()) {
        auto *remove = new QKeychain::DeletePasswordJob(m_service);
        remove->setKey(key);
        job = remove;
    } else {
        auto *store = new QKeychain::WritePasswordJob(m_service);
        store->setKey(key);
        store->setTextData(value);
        job = store;
    }
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [this, job] {
        // Deleting a key that was never stored ends in EntryNotFound, which is the wanted result
        // and no reason to leave the keyring.
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
            fallBackToMemory(job->errorString());
    });
    job->start();
}
