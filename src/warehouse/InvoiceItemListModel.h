#pragma once

#include "core/records/Enums.h"
#include "core/records/InvoiceItem.h"

#include <QAbstractListModel>

// The lines of an invoice page, in order, for its items list.
class InvoiceItemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit InvoiceItemListModel(BookCurrency currency, QObject *parent = nullptr);

    void setItems(InvoiceItemList items);
    const InvoiceItemList &items() const { return m_items; }
    const InvoiceItem *itemAt(int row) const;
    BookCurrency currency() const { return m_currency; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The commodity's name as display and accessible text.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    BookCurrency m_currency;
    InvoiceItemList m_items;
};
