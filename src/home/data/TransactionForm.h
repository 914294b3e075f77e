#pragma once

#include "core/records/Enums.h"

#include <QJsonArray>
#include <QString>
#include <optional>

// What an add or edit of a book transaction sends. `cost` is whole Rial.
struct TransactionForm {
    QString partyId;
    std::optional<QString> bankId;
    std::optional<QJsonArray> items;  // invoice lines, sent only when not empty
    qint64 cost = 0;
    std::optional<QString> date;  // ISO text of the local date-time
    QString description;
    std::optional<QString> imageFile;  // a picked image's local path
    BookTransActionType direction = BookTransActionType::outcome;
    // The book it is sent for, and the unit `cost` was typed in (that
    // book's); a caller that names neither gets the saved current book's.
    QString bookId;
    std::optional<BookCurrency> currency;
    // Add only.
    std::optional<bool> sendNotificationSms;
    std::optional<QString> paymentKind;
};

class MultipartForm;

// The multipart form of an add (with "type" and "sendNotificationSms") or an
// edit (without them), fields in the server's order.
MultipartForm transactionMultipart(const TransactionForm &form, bool forAdd);
