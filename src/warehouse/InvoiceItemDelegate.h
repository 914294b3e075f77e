#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints one line of an invoice (an InvoiceItemListModel row), from the
// start side: the commodity's picture (36 x 36) or a placeholder, its name,
// "(quantity unit)", the line total with the currency word, and a red
// delete sign. A click on the sign asks for the line's removal.
class InvoiceItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit InvoiceItemDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the delete sign of a row is drawn.
    static QRect deleteRect(const QStyleOptionViewItem &option);

Q_SIGNALS:
    void removeRequested(int row);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
