/*
 * Holds secrets in a hash in which an empty text and a missing key are equivalent.
 */
#include "core/storage/SecretStore.h"

QCoro::Task<QString> MemorySecretStore::read(const QString &key) {
    co_return m_values.value(key);
}

void MemorySecretStore::write(const QString &key, const QString &value) {
    if (value.isEmpty())
        m_values.remove(key);
    else
        m_values.insert(key, value);
}
