#pragma once

#include "core/records/BankTransaction.h"

#include <QAbstractListModel>

// An account's deposits and withdrawals for the bank page, one row per
// record in list order (the records themselves, shared with the account).
class BankTransactionModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BankTransactionModel(QObject *parent = nullptr);

    void setRecords(BankTransactionList records);
    const BankTransactionList &records() const { return m_records; }
    // The record of a row, or null.
    std::shared_ptr<BankTransaction> recordAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The display role is the row's title.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    BankTransactionList m_records;
};
