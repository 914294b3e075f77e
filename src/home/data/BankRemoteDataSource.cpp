/*
 * Builds the HTTP requests for bank accounts and their records and passes each to remoteCall,
 * whose task yields the decoded reply. Accounts are decoded in the order received, while an
 * account's records are reversed. Most bodies are JSON, but a new record goes as a multipart form
 * because it may carry an image. Only the client pointer is held, and failures pass through to the
 * caller.
 */
#include "home/data/BankRemoteDataSource.h"

#include "core/net/RemoteCall.h"

BankRemoteDataSource::BankRemoteDataSource(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<BankList> BankRemoteDataSource::getBanks() {
    co_return co_await remoteCall(m_client, ApiRequest::get(QStringLiteral("bank")), decode::records<Bank>(), listCallOptions());
}

QCoro::Task<std::shared_ptr<Bank>> BankRemoteDataSource::createBank(QString name, QString description,
                                                                    std::optional<qint64> balance) {
    // "balance" is present even without an opening balance: none becomes JSON null, while an
    // opening balance of 0 is sent as the number 0, so the two stay distinct.
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("description"), description},
                           {QStringLiteral("balance"), balance ? QJsonValue(*balance) : QJsonValue(QJsonValue::Null)}};
    return remoteCall(m_client, ApiRequest::post(QStringLiteral("bank")).withJson(body),
                                  decode::object(&Bank::fromJson));
}

QCoro::Task<std::shared_ptr<Bank>> BankRemoteDataSource::editBank(QString bankId, QString name, QString description) {
    // Only the texts are sent. The balance is not part of an edit, which matches editBank in the
    // ledger, where the held balance is left alone.
    return remoteCall(m_client,
                                  ApiRequest::patch(QStringLiteral("bank"))
                                      .withQuery(QStringLiteral("id"), bankId)
                                      .withJson(QJsonObject{{QStringLiteral("name"), name},
                                                            {QStringLiteral("description"), description}}),
                                  decode::object(&Bank::fromJson));
}

QCoro::Task<std::shared_ptr<Bank>> BankRemoteDataSource::deleteBank(QString bankId) {
    return remoteCall(m_client,
                                  ApiRequest::del(QStringLiteral("bank")).withQuery(QStringLiteral("id"), bankId),
                                  decode::object(&Bank::fromJson));
}

QCoro::Task<BankTransactionList> BankRemoteDataSource::getBankTransactions(QString bankId) {
    return remoteCall(
        m_client, ApiRequest::get(QStringLiteral("bank/transactions")).withQuery(QStringLiteral("id"), bankId),
        decode::reversedList(&BankTransaction::fromJson), listCallOptions());
}

QCoro::Task<std::shared_ptr<BankTransaction>> BankRemoteDataSource::addBankTransaction(
    QString bankId, qint64 cost, QString dateText, QString description, std::optional<QString> image, QString ioType,
    QString paymentType) {
    // `cost` is sent as given, with the direction carried separately by "ioType". The payment type
    // goes under the key "type", so the two similar string arguments must not be swapped: the
    // compiler would accept it. The image part is added even when `image` is empty.
    MultipartForm form;
    form.image(QStringLiteral("image"), image, QStringLiteral("png"))
        .text(QStringLiteral("description"), description)
        .text(QStringLiteral("ioType"), ioType)
        .number(QStringLiteral("cost"), cost)
        .text(QStringLiteral("type"), paymentType)
        .text(QStringLiteral("date"), dateText)
        .text(QStringLiteral("bank"), bankId);
    return remoteCall(m_client, ApiRequest::post(QStringLiteral("bank/transaction")).withForm(form),
                                  decode::object(&BankTransaction::fromJson));
}

QCoro::Task<std::shared_ptr<BankTransaction>> BankRemoteDataSource::deleteBankTransaction(QString bankId,
                                                                                          QString transactionId) {
    // The query's "id" is the record's, not the bank's; the bank's id goes in the body of the
    // DELETE. The arguments come in the opposite order, bank first, and both are strings.
    return remoteCall(m_client,
                                  ApiRequest::del(QStringLiteral("bank/transaction"))
                                      .withQuery(QStringLiteral("id"), transactionId)
                                      .withJson(QJsonObject{{QStringLiteral("bank"), bankId}}),
                                  decode::object(&BankTransaction::fromJson));
}
