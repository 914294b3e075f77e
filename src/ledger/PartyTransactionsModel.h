#pragma once

#include "core/records/Bank.h"
#include "core/records/BookTransaction.h"
#include "core/records/Enums.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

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
// record itself under TransactionRole.
class PartyTransactionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TransactionRole = Qt::UserRole + 1, OutcomeRole, SubtitleRole, AmountRole };

    explicit PartyTransactionsModel(QObject *parent = nullptr);

    void setTransactions(BookTransactionList transactions, BookCurrency currency, BankList banks);
    const BookTransactionList &transactions() const { return m_transactions; }
    std::shared_ptr<BookTransaction> transactionAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    BookTransactionList m_transactions;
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
