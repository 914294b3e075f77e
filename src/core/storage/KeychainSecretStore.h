#pragma once

#include "core/storage/SecretStore.h"

#include <QObject>

// Secrets in the operating system's keyring. When no keyring service answers,
// the secrets live in memory for this run only, and one console line says so.
class KeychainSecretStore : public QObject, public SecretStore {
    Q_OBJECT
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("nivaro"));

    QCoro::Task<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;

    bool isUsingKeyring() const { return !m_fellBack; }

private:
    void fallBackToMemory(const QString &reason);

    QString m_service;
    bool m_fellBack = false;
    MemorySecretStore m_memory;
};
