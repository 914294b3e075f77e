/*
 * Builds one HTTP request per ledger operation and passes it to remoteCall with the decoder for
 * the answer: a list for the two reads, a single transaction for add, edit and delete. The reads
 * and the delete carry only ids, while add and edit both fill their body through
 * transactionMultipart, whose flag decides which fields go in. Nothing but the shared client is
 * kept between calls. Values go out as given, so the caller has to settle units and defaults
 * first.
 */
#include "home/data/TransactionRemoteDataSource.h"

#include "core/net/RemoteCall.h"

#include <QJsonArray>
#include <QJsonDocument>

TransactionRemoteDataSource::TransactionRemoteDataSource(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<BookTransactionList> TransactionRemoteDataSource::getBookTransactions(const QString &bookId) {
    // `bookId` is a reference; it is read while the request is built, before the co_await can
    // suspend. Reversing the server's order is not a sort by date.
    co_return co_await remoteCall(
        m_client, ApiRequest::get(QStringLiteral("book/transactions")).withQuery(QStringLiteral("id"), bookId),
        decode::reversedRecords<BookTransaction>(), listCallOptions());
}

MultipartForm transactionMultipart(const TransactionForm &form, bool forAdd) {
    MultipartForm multipart;
    // `form.currency` is not looked at here, so `cost` must already be Rial: 500 toman has to
    // arrive as 5000.
    multipart.image(QStringLiteral("image"), form.imageFile)
        .text(QStringLiteral("description"), form.description)
        .text(QStringLiteral("ioType"), form.direction == BookTransActionType::income ? QStringLiteral("in")
                                                                                      : QStringLiteral("out"))
        .text(QStringLiteral("accountParty"), form.partyId)
        .number(QStringLiteral("cost"), form.cost)
        .text(QStringLiteral("date"), form.date)
        .text(QStringLiteral("book"), form.bookId);
    if (forAdd) {
        multipart.text(QStringLiteral("type"), form.paymentKind);
        // Three states are kept apart: true, false and no choice, which is passed on as nullopt
        // rather than as "false".
        multipart.text(QStringLiteral("sendNotificationSms"),
                       form.sendNotificationSms
                           ? std::optional<QString>(*form.sendNotificationSms ? QStringLiteral("true")
                                                                              : QStringLiteral("false"))
                           : std::nullopt);
    }
    if (form.bankId)
        multipart.text(QStringLiteral("bank"), *form.bankId);
    // A missing array and an empty one are treated alike: the field is left out. Otherwise all
    // lines travel in one text field as a compact JSON array.
    if (form.items && !form.items->isEmpty())
        multipart.text(QStringLiteral("commodities"),
                       QString::fromUtf8(QJsonDocument(*form.items).toJson(QJsonDocument::Compact)));
    return multipart;
}

QCoro::Task<BookTransactionList> TransactionRemoteDataSource::getPartyTransactions(QString bookId, QString partyId) {
    // The order of the answer is kept; sorting by date is up to the caller.
    return remoteCall(m_client,
                                  ApiRequest::get(QStringLiteral("accountParty/transactions"))
                                      .withJson(QJsonObject{{QStringLiteral("book"), bookId},
                                                            {QStringLiteral("accountParty"), partyId}}),
                                  decode::records<BookTransaction>(), listCallOptions());
}

QCoro::Task<std::shared_ptr<BookTransaction>> TransactionRemoteDataSource::addTransaction(TransactionForm form) {
    return remoteCall(m_client,
                                  ApiRequest::post(QStringLiteral("book/transaction"))
                                      .withForm(transactionMultipart(form, true)),
                                  decode::object(&BookTransaction::fromJson));
}

QCoro::Task<std::shared_ptr<BookTransaction>> TransactionRemoteDataSource::editTransaction(QString transactionId,
                                                                                         TransactionForm form) {
    // The id travels in the query, since the shared form has no field for it.
    return remoteCall(m_client,
                                  ApiRequest::patch(QStringLiteral("book/transaction"))
                                      .withQuery(QStringLiteral("id"), transactionId)
                                      .withForm(transactionMultipart(form, false)),
                                  decode::object(&BookTransaction::fromJson));
}

QCoro::Task<std::shared_ptr<BookTransaction>> TransactionRemoteDataSource::deleteTransaction(QString bookId,
                                                                                           QString transactionId) {
    return remoteCall(m_client,
                                  ApiRequest::del(QStringLiteral("book/transaction"))
                                      .withJson(QJsonObject{{QStringLiteral("book"), bookId},
                                                            {QStringLiteral("id"), transactionId}}),
                                  decode::object(&BookTransaction::fromJson));
}
