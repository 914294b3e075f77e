#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Keeps secrets (the session token) out of the preferences file.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Reads the stored secret; the empty text when there is none.
    virtual QCoro::Task<QString> read(const QString &key) = 0;
    // Stores the secret; the empty text removes it. Not awaited by callers.
    virtual void write(const QString &key, const QString &value) = 0;
};

// Secrets kept in memory for this run only (tests, and machines without a
// keyring service).
class MemorySecretStore : public SecretStore {
public:
    QCoro::Task<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;

private:
    QHash<QString, QString> m_values;
};
