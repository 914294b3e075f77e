/*
 * Declares a flat model that hands a view the whole record through its own role and the body as
 * text.
 */
#pragma once

#include "banks/BankSms.h"

#include <QAbstractListModel>

// The bank-SMS list shown on the page: one row per record.
class BankSmsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The variant holds a BankSmsPtr, so a reader shares the record with the model instead of
    // getting a copy.
    enum Role { SmsRole = Qt::UserRole + 1 };

    explicit BankSmsListModel(QObject *parent = nullptr);

    void setItems(BankSmsList items);
    const BankSmsList &items() const { return m_items; }
    BankSmsPtr at(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    BankSmsList m_items;
};
