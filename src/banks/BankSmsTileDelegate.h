#pragma once

#include <QStyledItemDelegate>

// Paints one bank SMS as a card: the bank's logo, "بانک" and its name, the
// amount in Rial (green for a deposit, red for a withdrawal, struck through
// once registered), and the message's text below.
class BankSmsTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static QColor depositColor() { return QColor(0x2A, 0x9D, 0x8F); }
    static QColor withdrawalColor() { return QColor(0xD7, 0x00, 0x40); }
    // "۱,۲۵۰,۰۰۰ ریال" for "1250000".
    static QString amountCaption(const QString &amountText);
};
