// The stand-in server's side of invoices: the stock their lines move and the
// lines as stock movements of a commodity.

#include "DevState.h"

#include "core/records/StockArithmetic.h"


namespace {

const QString idKey = QStringLiteral("id");
const QString amountKey = QStringLiteral("amount");

}  // namespace

// Lines are applied one after another, so a commodity named on two lines moves twice and the later
// price stays. To undo a transaction, pass it with the same lines it was stored with.
void DevState::moveInvoiceStock(const QJsonObject &bookTransaction, bool revert) {
    // The owner is read from the record itself. A copy stripped by publicJson would find no
    // commodities and move nothing.
    const QString userId = bookTransaction.value(QLatin1String("user")).toString();
    for (const QJsonValue &value : bookTransaction.value(QLatin1String("commodities")).toArray()) {
        const QJsonObject line = value.toObject();
        QJsonObject *commodity = find(commodities, userId, line.value(QLatin1String("commodity")).toString());
        if (!commodity)
            continue;
        const bool in = line.value(QLatin1String("type")).toString() == QLatin1String("in");
        const double quantity = line.value(amountKey).toDouble();
        // An "out" line of 2.5 gives -2.5, taking a stock of 42.5 to 40. With revert the sign
        // flips to +2.5 and the stock is 42.5 again.
        const double change = (in ? quantity : -quantity) * (revert ? -1 : 1);
        commodity->insert(amountKey, roundStock(commodity->value(amountKey).toDouble() + change));
        // The price before the invoice is not kept on the line as read here, so a revert has
        // nothing to restore and leaves both prices alone.
        if (!revert)
            commodity->insert(in ? QStringLiteral("buyPrice") : QStringLiteral("sellPrice"),
                              line.value(QLatin1String("price")).toInteger());
    }
}

// Lines come in the order of the transactions and, within one, in invoice order. A transaction
// naming the commodity on two lines contributes both.
QList<QJsonObject> DevState::invoiceLinesOf(const QString &userId, const QString &commodityId) const {
    QList<QJsonObject> lines;
    for (const QJsonObject &transaction : owned(transactions, userId)) {
        const QString partyId = transaction.value(QLatin1String("accountParty")).toString();
        const QString bookId = transaction.value(QLatin1String("book")).toString();
        // Stays empty when the party no longer exists, and the line is still listed. The book name
        // below behaves the same way.
        QString partyName;
        for (const QJsonObject &party : parties)
            if (party.value(idKey).toString() == partyId)
                partyName = party.value(QLatin1String("name")).toString();
        QString bookName;
        for (const QJsonObject &book : books)
            if (book.value(idKey).toString() == bookId)
                bookName = book.value(QLatin1String("name")).toString();
        for (const QJsonValue &value : transaction.value(QLatin1String("commodities")).toArray()) {
            // A copy, so the names added below don't end up in the stored invoice.
            QJsonObject line = value.toObject();
            if (line.value(QLatin1String("commodity")).toString() != commodityId)
                continue;
            line.insert(QStringLiteral("accountPartyName"), partyName);
            line.insert(QStringLiteral("bookName"), bookName);
            // The transaction's description takes the place of one the line may have; without it
            // the line keeps its own.
            if (transaction.contains(QLatin1String("description")))
                line.insert(QStringLiteral("description"), transaction.value(QLatin1String("description")));
            lines.append(line);
        }
    }
    return lines;
}
