#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

// The local record of an SMS message that was registered as a transaction.
struct RegisterdSMS {
    static constexpr qint64 unsetId = std::numeric_limits<qint64>::min();

    qint64 id = unsetId;
    std::optional<QString> bookTransactionId;
    std::optional<qint64> smsId;
};

// The small record store kept on the machine: which SMS messages were already
// registered as transactions. One SQLite file in the documents folder; every
// query binds its values.
class LocalRecordStore {
public:
    class StoreError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // A second record for a transaction id that is already stored.
    class DuplicateError : public StoreError {
    public:
        using StoreError::StoreError;
    };

    LocalRecordStore() = default;
    ~LocalRecordStore();
    LocalRecordStore(const LocalRecordStore &) = delete;
    LocalRecordStore &operator=(const LocalRecordStore &) = delete;

    // Opens (creating when needed) the store "<folder>/<instanceName>.sqlite".
    // A store file that cannot be used (no store, damaged or cut off, of
    // another schema, locked elsewhere) is moved aside under a name of its
    // own (see setAside) and a fresh store is started; the console says so.
    // Throws StoreError only when not even a fresh store can be had.
    QCoro::Task<> open(const QString &folder, const QString &instanceName = QStringLiteral("default"));
    // Closes without deleting the file. Closing a closed store does nothing.
    QCoro::Task<> close();
    bool isOpen() const;
    QString filePath() const { return m_filePath; }

    // Stores a new record and returns its id. Throws DuplicateError when a
    // record with the same bookTransactionId exists.
    qint64 put(const RegisterdSMS &record);
    // Every record, in the order they were stored.
    std::vector<RegisterdSMS> findAll() const;
    std::vector<RegisterdSMS> whereBookTransactionIdEquals(const QString &bookTransactionId) const;
    // Deletes every record of the transaction; returns how many were deleted.
    int deleteWhereBookTransactionIdEquals(const QString &bookTransactionId);

private:
    void requireOpen() const;

    QString m_connectionName;
    QString m_filePath;
};
