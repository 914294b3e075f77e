#pragma once

#include "core/records/Enums.h"
#include "core/records/OutOfLineText.h"
#include "core/records/RecordDateText.h"
#include "core/records/WarehouseIO.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A money transaction of a book, or an invoice (then its lines are the
// commodities moved). Amounts are whole Rial.
struct BookTransaction {
    QString id;
    qint64 cost = 0;
    qint64 costToman = 0;
    QString accountParty;  // id of the party
    QString book;          // id of the book
    WarehouseIOList commodities;  // the invoice lines
    bool isInvoice = false;       // true when there is at least one line
    bool haveCommodity = false;
    BookTransActionType ioType = BookTransActionType::outcome;
    std::optional<QString> bank;        // id of the bank account paid through
    OutOfLineText bankTransaction;      // id of the linked bank transaction
    std::optional<QString> description;
    // In UTC (core/format/LocalClock.h reads it on the local clock); absent
    // when the server's text did not parse.
    std::optional<QDateTime> date;
    // The Jalali date and the time of `date`, made when read; absent with it.
    RecordDateText dateText;
    RecordDateText timeText;
    OutOfLineText imageId;
    OutOfLineText imageType;
    std::optional<QString> type;  // the payment kind

    // Throws json::DecodeError when a required key is missing or mistyped.
    static std::shared_ptr<BookTransaction> fromJson(const QJsonObject &object);

    // Two transactions are the same when their ids are equal.
    friend bool operator==(const BookTransaction &a, const BookTransaction &b) { return a.id == b.id; }
};

inline size_t qHash(const BookTransaction &transaction, size_t seed = 0) {
    return qHash(transaction.id, seed);
}

// True when both are null, or both are set and carry the same id.
inline bool sameTransaction(const std::shared_ptr<BookTransaction> &a,
                            const std::shared_ptr<BookTransaction> &b) {
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

using BookTransactionList = std::vector<std::shared_ptr<BookTransaction>>;
