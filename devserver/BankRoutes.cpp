/*
 * Serves a signed-in user's accounts and the money records in them, kept in two DevState lists,
 * banks and bankTransactions. A handler finds its target for that user, checks the input, changes
 * the list and answers with JSON that DevState builds from the record. A record names its account
 * in "bank" and may also name an image and a book transaction, so deleting one reaches into those
 * stores as well. The two delete handlers build their answer before they remove anything, because
 * it is read from what is about to go.
 */
#include "DevServer.h"

#include <QFileInfo>
#include <QRegularExpression>

// Bank and cash accounts. A bank's balance follows from its deposits and
// withdrawals, among them those made for book transactions that name it
// (DevState::linkBankTransaction).

namespace {

const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");

// Compares names exactly, letter case included, among this user's accounts. A rename passes the
// account's own id as exceptId, so saving an account under its present name is not a clash; a new
// account has no id yet and passes an empty one.
bool nameTaken(DevState &state, const QString &userId, const QString &name, const QString &exceptId) {
    for (const QJsonObject &bank : state.owned(state.banks, userId))
        if (bank.value(nameKey).toString() == name && bank.value(idKey).toString() != exceptId)
            return true;
    return false;
}

// A refused change carries no message: the program shows its own text.
DevResponse refused(int status) {
    return DevResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("refused")}}, status);
}

DevResponse bankMissing() {
    return DevResponse::message(404, QStringLiteral("حساب پیدا نشد"));
}

// The extension of an uploaded file as an image type (".png" when it has
// none that is plain letters and digits).
QString imageTypeOf(const QString &fileName) {
    // The suffix becomes part of the stored image's name, so it is limited to one to five letters
    // or digits. "scan.JPEG" gives ".jpeg", while "photo" (no suffix) and "notes.markdown" (eight
    // letters) both give ".png".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return plain.match(suffix).hasMatch() ? QLatin1Char('.') + suffix : QStringLiteral(".png");
}

// Null when this user has no record with that id. The pointer leads into bankTransactions, so it
// must not be used after a record is removed from that list.
QJsonObject *findRecord(DevState &state, const QString &userId, const QString &id) {
    return state.find(state.bankTransactions, userId, id);
}

}  // namespace

void installBankRoutes(DevServer &server) {
    server.route(QStringLiteral("GET"), QStringLiteral("bank"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &, DevUser &user) {
                     // Newest first, as in the user record.
                     QJsonArray list;
                     // New accounts are appended to the list, so prepending here turns the stored
                     // order round: accounts made as A, B, C are answered as C, B, A.
                     for (const QJsonObject &bank : s.state().owned(s.state().banks, user.id))
                         list.prepend(s.state().bankJson(bank));
                     return DevResponse::json(list);
                 }));

    // A new account; "balance" (a whole number, or null) is its opening
    // balance.
    server.route(QStringLiteral("POST"), QStringLiteral("bank"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QJsonObject body = request.json();
                     // Trimmed before the checks, so a name of spaces counts as empty and " Cash "
                     // clashes with "Cash". An empty name and a taken one get the same 409.
                     const QString name = body.value(nameKey).toString().trimmed();
                     if (name.isEmpty() || nameTaken(s.state(), user.id, name, {}))
                         return refused(409);
                     const QJsonValue balance = body.value(QLatin1String("balance"));
                     // A missing key and an explicit null both pass and are stored as 0 by
                     // toInteger() below. Text is refused even when it holds digits: "500" gets
                     // 400, 500 is accepted.
                     if (!balance.isNull() && !balance.isUndefined() && !balance.isDouble())
                         return DevResponse::message(400, QStringLiteral("موجودی معتبر نیست"));
                     QJsonObject bank{{idKey, s.state().newId()},
                                      {QStringLiteral("user"), user.id},
                                      {nameKey, name},
                                      {QStringLiteral("description"), body.value(QLatin1String("description")).toString()},
                                      {QStringLiteral("balance"), QJsonValue(balance.toInteger())}};
                     s.state().banks.append(bank);
                     return DevResponse::json(s.state().bankJson(bank));
                 }));

    server.route(QStringLiteral("PATCH"), QStringLiteral("bank"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QString id = request.query.queryItemValue(idKey);
                     QJsonObject *bank = s.state().find(s.state().banks, user.id, id);
                     if (!bank)
                         return bankMissing();
                     const QJsonObject body = request.json();
                     const QString name = body.value(nameKey).toString().trimmed();
                     // The account's own id is left out of the search, so a change to the
                     // description alone can send the old name back.
                     if (name.isEmpty() || nameTaken(s.state(), user.id, name, id))
                         return refused(409);
                     // find() gives a pointer to the stored record, so these inserts change the
                     // state directly. A body without "description" stores an empty one, and the
                     // opening balance is not touched here.
                     bank->insert(nameKey, name);
                     bank->insert(QStringLiteral("description"), body.value(QLatin1String("description")).toString());
                     return DevResponse::json(s.state().bankJson(*bank));
                 }));

    server.route(QStringLiteral("DELETE"), QStringLiteral("bank"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QString id = request.query.queryItemValue(idKey);
                     const QJsonObject *bank = s.state().find(s.state().banks, user.id, id);
                     if (!bank)
                         return bankMissing();
                     // Must come before removeBank(): the JSON is made from the stored account,
                     // and the pointer is of no use once the account has gone.
                     const QJsonObject answer = s.state().bankJson(*bank);
                     s.state().removeBank(id);
                     return DevResponse::json(answer);
                 }));

    // The records of one account, oldest first.
    server.route(QStringLiteral("GET"), QStringLiteral("bank/transactions"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QString id = request.query.queryItemValue(idKey);
                     // Tells an unknown account from an empty one: the first gets 404, the second
                     // an empty array.
                     if (!s.state().find(s.state().banks, user.id, id))
                         return bankMissing();
                     QJsonArray list;
                     for (const QJsonObject &record :
                          s.state().owned(s.state().bankTransactions, user.id, QStringLiteral("bank"), id))
                         list.append(s.state().bankTransactionJson(record));
                     return DevResponse::json(list);
                 }));

    // A deposit or withdrawal, as a multipart form with an optional image.
    server.route(QStringLiteral("POST"), QStringLiteral("bank/transaction"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QString bankId = request.field(QStringLiteral("bank"));
                     // The account must belong to the user before anything is stored, so a record
                     // cannot be filed under an id that find() does not know for this user.
                     if (!s.state().find(s.state().banks, user.id, bankId))
                         return bankMissing();
                     bool ok = false;
                     const qint64 cost = request.field(QStringLiteral("cost")).toLongLong(&ok);
                     // toLongLong() clears ok for a missing field, for text such as "12.5" and for
                     // a number too large for 64 bits. The cost is stored above zero; whether
                     // money comes in or goes out is told by ioType alone, so a withdrawal of 300
                     // is cost 300 with "out".
                     if (!ok || cost <= 0)
                         return DevResponse::message(400, QStringLiteral("مبلغ معتبر نیست"));
                     const QString ioType = request.field(QStringLiteral("ioType"));
                     if (ioType != QLatin1String("in") && ioType != QLatin1String("out"))
                         return DevResponse::message(400, QStringLiteral("نوع تراکنش معتبر نیست"));
                     QString date = request.field(QStringLiteral("date"));
                     // A date that was sent is stored as it stands; the server's present time
                     // fills in for a missing one.
                     if (date.isEmpty())
                         date = DevState::now();
                     QJsonObject record{{idKey, s.state().newId()},
                                        {QStringLiteral("user"), user.id},
                                        {QStringLiteral("bank"), bankId},
                                        {QStringLiteral("cost"), QJsonValue(cost)},
                                        {QStringLiteral("ioType"), ioType},
                                        {QStringLiteral("date"), date}};
                     // Optional texts are left out of the record when empty, so a reader must
                     // expect these keys to be absent.
                     for (const QString &key : {QStringLiteral("type"), QStringLiteral("description")}) {
                         const QString value = request.field(key);
                         if (!value.isEmpty())
                             record.insert(key, value);
                     }
                     for (const MultipartPart &part : request.multipart()) {
                         // A file field sent with no file chosen has an empty name or no data; it
                         // is skipped, and the record is then saved without image keys.
                         if (part.name != QLatin1String("image") || part.fileName.isEmpty() || part.data.isEmpty())
                             continue;
                         // The image gets an id of its own. It is stored under id and type joined,
                         // while the record keeps the two halves apart: "a1" and ".png" for the
                         // image "a1.png". The delete handler joins them again, so both places
                         // must build the name alike.
                         const QString imageId = s.state().newId();
                         const QString imageType = imageTypeOf(part.fileName);
                         s.state().putImage(QStringLiteral("transaction"), imageId + imageType, part.data);
                         record.insert(QStringLiteral("imageId"), imageId);
                         record.insert(QStringLiteral("imageType"), imageType);
                     }
                     s.state().bankTransactions.append(record);
                     return DevResponse::json(s.state().bankTransactionJson(record));
                 }));

    // Deletes a record; a record made for a book transaction takes that
    // transaction with it (and so its amount leaves the book and the party).
    server.route(QStringLiteral("DELETE"), QStringLiteral("bank/transaction"),
                 DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &user) {
                     const QString id = request.query.queryItemValue(idKey);
                     // The record's id comes in the query and its account's id in the JSON body.
                     // Both must fit the stored record, or the answer is 404 and nothing is
                     // deleted.
                     const QString bankId = request.json().value(QLatin1String("bank")).toString();
                     const QJsonObject *record = findRecord(s.state(), user.id, id);
                     if (!record || record->value(QLatin1String("bank")).toString() != bankId)
                         return DevResponse::message(404, QStringLiteral("تراکنش پیدا نشد"));
                     const QJsonObject answer = s.state().bankTransactionJson(*record);
                     // Copied out now, like the answer above, because the record pointer is not
                     // valid after the removal below.
                     const QString linked = record->value(QStringLiteral("bookTransaction")).toString();
                     // Uses the record's image keys while the record still exists; records saved
                     // without an image have no "imageId" and skip this.
                     if (record->contains(QLatin1String("imageId")))
                         s.state().removeImage(QStringLiteral("transaction"),
                                               record->value(QLatin1String("imageId")).toString() +
                                                   record->value(QLatin1String("imageType")).toString());
                     s.state().removeWhere(s.state().bankTransactions, [&id](const QJsonObject &r) {
                         return r.value(QLatin1String("id")).toString() == id;
                     });
                     // Records made by the POST route above carry no "bookTransaction", so for
                     // them the deletion ends with the record itself.
                     if (!linked.isEmpty())
                         s.state().removeWhere(s.state().transactions, [&linked](const QJsonObject &t) {
                             return t.value(QLatin1String("id")).toString() == linked;
                         });
                     return DevResponse::json(answer);
                 }));
}
