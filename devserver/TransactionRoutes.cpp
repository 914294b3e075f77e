/*
 * Lists, adds, edits and deletes a book's transactions and keeps bank balances and commodity stock
 * in step with them. A form first goes through readForm, which only checks and collects, so a
 * refused form changes nothing; fillTransaction then writes the collected values into the record.
 * The link and stock calls on DevState work from the filled record, so they follow it. An edit or
 * a deletion first takes back the effects of the old record, while its old values are still there.
 */
#include "DevServer.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

// Money transactions and invoices of a book. Sums of books and parties are
// computed from the transactions when sent; a transaction through a bank is
// linked to a bank transaction of that bank, which moves its balance.

namespace {

const QString idKey = QStringLiteral("id");

// What readForm hands to fillTransaction. When error is set, values may be empty or half filled,
// so callers test error before they use anything else. A picked image travels apart from the text
// values.
struct TransactionFields {
    QString error;  // empty when the form reads
    QJsonObject values;
    std::optional<MultipartPart> image;
};

// The form's text fields, checked against the user's records.
TransactionFields readForm(DevServer &s, const DevRequest &request, const DevUser &user, bool forAdd) {
    TransactionFields fields;
    const QList<MultipartPart> parts = request.multipart();
    QHash<QString, QString> texts;
    // A field sent twice keeps its last value, since insert replaces the earlier one. An "image"
    // part without a file name is no picked file and lands among the texts, where nothing reads
    // it.
    for (const MultipartPart &part : parts) {
        if (part.name == QLatin1String("image") && !part.fileName.isEmpty())
            fields.image = part;
        else
            texts.insert(part.name, QString::fromUtf8(part.data));
    }
    const QString bookId = texts.value(QStringLiteral("book"));
    if (!s.state().find(s.state().books, user.id, bookId)) {
        fields.error = QStringLiteral("دفتر پیدا نشد");
        return fields;
    }
    const QString partyId = texts.value(QStringLiteral("accountParty"));
    const QJsonObject *party = s.state().find(s.state().parties, user.id, partyId);
    // The party must belong to the book named in the same form, not just to the user: a party of
    // book A sent with book B is refused.
    if (!party || party->value(QLatin1String("book")).toString() != bookId) {
        fields.error = QStringLiteral("طرف حساب پیدا نشد");
        return fields;
    }
    bool costRead = false;
    // The cost must be a whole number: "1200" is read as 1200, while "12.5", an empty text or a
    // missing field leaves costRead false.
    const qint64 cost = texts.value(QStringLiteral("cost")).toLongLong(&costRead);
    if (!costRead) {
        fields.error = QStringLiteral("مبلغ معتبر نیست");
        return fields;
    }
    const QString ioType = texts.value(QStringLiteral("ioType"));
    if (ioType != QLatin1String("in") && ioType != QLatin1String("out")) {
        fields.error = QStringLiteral("نوع تراکنش معتبر نیست");
        return fields;
    }
    fields.values.insert(QStringLiteral("book"), bookId);
    fields.values.insert(QStringLiteral("accountParty"), partyId);
    fields.values.insert(QStringLiteral("cost"), QJsonValue(cost));
    fields.values.insert(QStringLiteral("ioType"), ioType);
    fields.values.insert(QStringLiteral("description"), texts.value(QStringLiteral("description")));
    fields.values.insert(QStringLiteral("date"), texts.value(QStringLiteral("date")));
    // The type is collected only for a new transaction. An edit has no "type" key in its values,
    // which tells fillTransaction to leave the stored type alone.
    if (forAdd)
        fields.values.insert(QStringLiteral("type"), texts.value(QStringLiteral("type")));
    // Leaving the field out means a transaction without a bank; a field that is present must name
    // one of the user's banks.
    if (texts.contains(QStringLiteral("bank"))) {
        const QString bankId = texts.value(QStringLiteral("bank"));
        if (!s.state().find(s.state().banks, user.id, bankId)) {
            fields.error = QStringLiteral("حساب بانکی پیدا نشد");
            return fields;
        }
        fields.values.insert(QStringLiteral("bank"), bankId);
    }
    // The invoice lines arrive as JSON text inside a form field. Only the outer array is checked
    // here; fillTransaction reads the single lines.
    if (texts.contains(QStringLiteral("commodities"))) {
        const QJsonDocument lines = QJsonDocument::fromJson(texts.value(QStringLiteral("commodities")).toUtf8());
        if (!lines.isArray()) {
            fields.error = QStringLiteral("اقلام فاکتور معتبر نیست");
            return fields;
        }
        fields.values.insert(QStringLiteral("commodities"), lines.array());
    }
    return fields;
}

// The stored transaction with the form's values; invoice lines become stock
// movements of the user's commodities.
void fillTransaction(DevServer &s, const DevUser &user, QJsonObject &record, const TransactionFields &fields) {
    for (const QString &key : {QStringLiteral("book"), QStringLiteral("accountParty"), QStringLiteral("cost"),
                               QStringLiteral("ioType")})
        record.insert(key, fields.values.value(key));
    // An empty description removes the key, so an edit can clear an earlier text.
    const QString description = fields.values.value(QLatin1String("description")).toString();
    if (description.isEmpty())
        record.remove(QStringLiteral("description"));
    else
        record.insert(QStringLiteral("description"), description);
    // An empty date keeps the stored one on an edit and becomes the current time on a new record.
    // It must be settled before the lines below, which copy it into every movement.
    const QString date = fields.values.value(QLatin1String("date")).toString();
    if (!date.isEmpty())
        record.insert(QStringLiteral("date"), date);
    else if (!record.contains(QStringLiteral("date")))
        record.insert(QStringLiteral("date"), DevState::now());
    if (fields.values.contains(QStringLiteral("type"))) {
        const QString type = fields.values.value(QLatin1String("type")).toString();
        if (type.isEmpty())
            record.remove(QStringLiteral("type"));
        else
            record.insert(QStringLiteral("type"), type);
    }
    // An edit without a bank drops the earlier one. The old bank transaction must already be
    // unlinked by then, as the record no longer names its bank afterwards.
    if (fields.values.contains(QStringLiteral("bank")))
        record.insert(QStringLiteral("bank"), fields.values.value(QLatin1String("bank")));
    else
        record.remove(QStringLiteral("bank"));

    // An edit may send back a line whose commodity has left the warehouse:
    // it keeps the unit its line had.
    QHash<QString, QJsonValue> earlierUnits;
    // This reads the old lines before "commodities" is overwritten further down. On a new record
    // the key is missing and the loop does nothing; if a commodity stands on two old lines, the
    // unit of the later one is kept.
    for (const QJsonValue &line : record.value(QLatin1String("commodities")).toArray())
        earlierUnits.insert(line.toObject().value(QLatin1String("commodity")).toString(),
                            line.toObject().value(QLatin1String("unit")));
    QJsonArray movements;
    const bool in = fields.values.value(QLatin1String("ioType")).toString() == QLatin1String("in");
    // The lines are rebuilt from the form each time, with new ids, so a movement's id doesn't
    // outlast an edit. The form names the commodity as "id", the stored line as "commodity".
    for (const QJsonValue &line : fields.values.value(QLatin1String("commodities")).toArray()) {
        const QJsonObject item = line.toObject();
        const QJsonObject *commodity =
            s.state().find(s.state().commodities, user.id, item.value(QLatin1String("id")).toString());
        const double amount = item.value(QLatin1String("amount")).toDouble();
        // toInteger gives 0 for a missing price or one with a fraction: 1500 stays 1500, 12.5
        // becomes 0.
        const qint64 price = item.value(QLatin1String("price")).toInteger();
        QJsonObject movement{{idKey, s.state().newId()},
                             {QStringLiteral("commodity"), item.value(QLatin1String("id")).toString()},
                             {QStringLiteral("amount"), amount},
                             {QStringLiteral("price"), QJsonValue(price)},
                             {QStringLiteral("date"), record.value(QLatin1String("date"))},
                             {QStringLiteral("type"), in ? QStringLiteral("in") : QStringLiteral("out")}};
        // The current unit of the commodity wins. The earlier unit serves only when the commodity
        // is gone, and if neither is known the line is stored without a unit.
        if (commodity)
            movement.insert(QStringLiteral("unit"), commodity->value(QLatin1String("unit")));
        else if (const QJsonValue unit = earlierUnits.value(item.value(QLatin1String("id")).toString()); unit.isString())
            movement.insert(QStringLiteral("unit"), unit);
        movements.append(movement);
    }
    // Written even when empty, so an edit without lines removes the old ones and sets
    // "haveCommodity" to false.
    record.insert(QStringLiteral("commodities"), movements);
    record.insert(QStringLiteral("haveCommodity"), !movements.isEmpty());

    // Without a new image the record keeps its "imageId" and "imageType" as they were.
    if (fields.image) {
        const QString suffix = QFileInfo(fields.image->fileName).suffix().toLower();
        static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
        // Only a short suffix of letters and digits goes into the stored name: "Bill.PNG" gives
        // ".png", while a name without a suffix, or with one longer than five characters, gives
        // ".jpg".
        const QString type = QLatin1Char('.') + (plain.match(suffix).hasMatch() ? suffix : QStringLiteral("jpg"));
        const QString imageId = s.state().newId();
        s.state().putImage(QStringLiteral("transaction"), imageId + type, fields.image->data);
        record.insert(QStringLiteral("imageId"), imageId);
        record.insert(QStringLiteral("imageType"), type);
    }
}

}  // namespace

void installTransactionRoutes(DevServer &server) {
    server.route(QStringLiteral("GET"), QStringLiteral("accountParty/transactions"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     // Although this is a GET, the book and the party are read from a JSON body
                     // and not from the query.
                     const QJsonObject body = request.json();
                     const QString bookId = body.value(QLatin1String("book")).toString();
                     const QString partyId = body.value(QLatin1String("accountParty")).toString();
                     QJsonArray list;
                     // owned narrows the list to this user and party; the book is compared here as
                     // a second condition.
                     for (const QJsonObject &transaction :
                          s.state().owned(s.state().transactions, user.id, QStringLiteral("accountParty"), partyId))
                         if (transaction.value(QLatin1String("book")).toString() == bookId)
                             list.append(DevState::publicJson(transaction));
                     return DevResponse::json(list);
                 }));

    server.route(QStringLiteral("POST"), QStringLiteral("book/transaction"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     if (!request.isMultipart())
                         return DevResponse::message(400, QStringLiteral("فرم معتبر نیست"));
                     const TransactionFields fields = readForm(s, request, user, true);
                     if (!fields.error.isEmpty())
                         return DevResponse::message(400, fields.error);
                     QJsonObject record{{idKey, s.state().newId()}, {QStringLiteral("user"), user.id}};
                     fillTransaction(s, user, record, fields);
                     // These calls need the filled record and come before the append, which stores
                     // a copy: whatever they write into the local record later would not reach the
                     // stored one.
                     s.state().linkBankTransaction(record);
                     s.state().moveInvoiceStock(record);
                     s.state().transactions.append(record);
                     s.state().touchParty(user.id, record.value(QLatin1String("accountParty")).toString());
                     // The first part with this name decides, and a form without one gives an
                     // empty text. readForm doesn't pass this field on, so the parts are searched
                     // again.
                     const QString notify = QString::fromUtf8([&] {
                         for (const MultipartPart &part : request.multipart())
                             if (part.name == QLatin1String("sendNotificationSms"))
                                 return part.data;
                         return QByteArray();
                     }());
                     // Only the exact text "true" uses credit, one unit for each added
                     // transaction: 50 becomes 49, and at 0 it stays 0 while the transaction is
                     // still saved.
                     if (notify == QLatin1String("true") && user.smsCredit > 0)
                         --user.smsCredit;
                     return DevResponse::json(DevState::publicJson(record));
                 }));

    server.route(QStringLiteral("PATCH"), QStringLiteral("book/transaction"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     // The pointer leads to the stored record itself, so the changes below take
                     // effect without being written back.
                     QJsonObject *record =
                         s.state().find(s.state().transactions, user.id, request.query.queryItemValue(idKey));
                     if (!record)
                         return DevResponse::message(404, QStringLiteral("تراکنش پیدا نشد"));
                     if (!request.isMultipart())
                         return DevResponse::message(400, QStringLiteral("فرم معتبر نیست"));
                     const TransactionFields fields = readForm(s, request, user, false);
                     if (!fields.error.isEmpty())
                         return DevResponse::message(400, fields.error);
                     // Both calls must see the old bank, cost and lines. After fillTransaction
                     // those are gone, and the old amounts could no longer be taken back.
                     s.state().unlinkBankTransaction(*record);
                     s.state().moveInvoiceStock(*record, true);
                     // fillTransaction doesn't touch this key, so the old link is dropped here,
                     // once the unlink call has had the record with it.
                     record->remove(QStringLiteral("bankTransaction"));
                     fillTransaction(s, user, *record, fields);
                     // The new values are now applied as for a fresh transaction. If an invoice
                     // line goes from 3 to 5 pieces, the 3 are taken back above and the 5 are
                     // counted here.
                     s.state().linkBankTransaction(*record);
                     s.state().moveInvoiceStock(*record);
                     s.state().touchParty(user.id, record->value(QLatin1String("accountParty")).toString());
                     return DevResponse::json(DevState::publicJson(*record));
                 }));

    server.route(QStringLiteral("DELETE"), QStringLiteral("book/transaction"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QJsonObject body = request.json();
                     const QString id = body.value(QLatin1String("id")).toString();
                     QJsonObject *record = s.state().find(s.state().transactions, user.id, id);
                     // The transaction must also lie in the book named in the body; a wrong book
                     // gets the same 404 as an unknown id.
                     if (!record || record->value(QLatin1String("book")).toString() !=
                                        body.value(QLatin1String("book")).toString())
                         return DevResponse::message(404, QStringLiteral("تراکنش پیدا نشد"));
                     // The answer is copied first, because removeWhere takes away the record that
                     // the pointer leads to. The party's id is read from this copy afterwards.
                     const QJsonObject answer = DevState::publicJson(*record);
                     s.state().unlinkBankTransaction(*record);
                     s.state().moveInvoiceStock(*record, true);
                     s.state().removeWhere(s.state().transactions, [id](const QJsonObject &transaction) {
                         return transaction.value(QLatin1String("id")).toString() == id;
                     });
                     s.state().touchParty(user.id, answer.value(QLatin1String("accountParty")).toString());
                     return DevResponse::json(answer);
                 }));
}
