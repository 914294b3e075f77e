#pragma once

#include "core/records/Bank.h"
#include "core/records/BookTransaction.h"
#include "core/records/Enums.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <memory>
#include <optional>
#include <vector>

// What a row of a party's transaction list shows.
struct TransactionTileTexts {
    QString title;     // "پول دادید" ... with "(برداشت از ...)" for a bank
    QString subtitle;  // the date text
    QString amount;    // the cost in the book's currency with its word
    bool outcome = false;
};

TransactionTileTexts transactionTileTexts(const BookTransaction &transaction, BookCurrency currency,
                                          const BankList &banks);

// A party's transactions as a list model: one row per transaction, the
// record itself under TransactionRole. The rows are a list of its own, or
// places in a list the model shares with its page (a search's result over
// 100,000 records is a vector of places, never a copy of the records).
class PartyTransactionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TransactionRole = Qt::UserRole + 1, OutcomeRole, SubtitleRole, AmountRole };

    explicit PartyTransactionsModel(QObject *parent = nullptr);

    void setTransactions(BookTransactionList transactions, BookCurrency currency, BankList banks);
    // The records of `source` at `places`, or all of them without places.
    // The list is read as it is when a row is drawn: the page shows places
    // again after every change of it.
    void showPlaces(std::shared_ptr<const BookTransactionList> source, std::optional<std::vector<int>> places,
                    BookCurrency currency, BankList banks);
    std::shared_ptr<BookTransaction> transactionAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const BookTransactionList> m_source;
    std::optional<std::vector<int>> m_places;
    BookCurrency m_currency = BookCurrency::rial;
    BankList m_banks;
};

// Paints a transaction row: the direction sign, the title and date, the
// amount in red (paid) or green (received), and a divider indented 8.
class TransactionTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
