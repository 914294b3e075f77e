#pragma once

#include "core/records/Bank.h"

#include <QAbstractListModel>

// The user's accounts for the bank list, one row per account in list order.
// It holds the records themselves (shared with the user record), so a
// redraw after a change in place shows the new values.
class BankListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BankListModel(QObject *parent = nullptr);

    void setBanks(BankList banks);
    const BankList &banks() const { return m_banks; }
    // The account of a row, or null.
    std::shared_ptr<Bank> bankAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The display role is the account's name.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    BankList m_banks;
};
