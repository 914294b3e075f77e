#pragma once

#include "core/records/AccountParty.h"
#include "core/records/Enums.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>

// What one row of the party list shows for a party in a book's currency.
struct AccountPartyTileTexts {
    QString title;   // "به", "از" or "با", a blank and the name
    QString status;  // "بدهکار هستید", "طلبکار هستید" or "تسویه هستید"
    QString amount;  // the party's balance in Persian digits grouped by three, a blank and the currency word
    QColor colour;   // of the status words, the amount and the sign
    QString image;   // the status sign
};

// A creditor party shows claim − debt, a debtor party debt − claim, a
// settled one 0; in a toman book from the Toman copies of the sums.
AccountPartyTileTexts accountPartyTileTexts(const AccountParty &party, BookCurrency currency);

// One row of the party list, painted: the status sign (24 × 24, tinted with
// the status colour on a circle of that colour at 5 %), the title (cut with
// an ellipsis when too long) over the status words, and the amount at the
// row's end in the status colour. Rows are split by dividers indented 8 on
// each side; the last row keeps 48 of free space below it. The rows read
// their texts from the model's roles (AccountPartiesListModel).
class AccountPartyTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int rowHeight = 68;
    static constexpr int spaceBelowLast = 48;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap tintedSign(const QString &image, const QColor &colour, qreal ratio) const;

    mutable QHash<QString, QPixmap> m_signs;
};
