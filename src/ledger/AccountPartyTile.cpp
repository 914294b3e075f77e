/*
 * Paints the rows of the party list and works out the texts they show. accountPartyTileTexts turns
 * a party and a currency into title, status, amount, colour and image; paint reads such values
 * back from the model's roles, so it does no arithmetic on balances. Each row is laid out as if it
 * ran from left to right, then mirrored for right-to-left views. The tinted status signs are kept
 * in m_signs, which paint fills as it meets new ones.
 */
#include "ledger/AccountPartyTile.h"
#include "ui/ElideText.h"

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "ledger/AccountPartiesListModel.h"
#include "ui/AppTheme.h"
#include "ui/PartyStatusLook.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

AccountPartyTileTexts accountPartyTileTexts(const AccountParty &party, BookCurrency currency) {
    const PartyStatusLook look = partyStatusLook(party.status);
    const bool toman = currency == BookCurrency::toman;
    const qint64 debt = toman ? party.debtSumToman : party.debtSum;
    const qint64 claim = toman ? party.claimSumToman : party.claimSum;
    qint64 amount = 0;
    // The status, not the sums, picks the order of subtraction. A creditor with a claim of 500000
    // and a debt of 120000 shows 380000; a status that is neither creditor nor debtor keeps the 0.
    if (party.status == AccountPartyStatus::creditor)
        amount = claim - debt;
    else if (party.status == AccountPartyStatus::debtor)
        amount = debt - claim;
    const QString word = toman ? QStringLiteral("تومان") : QStringLiteral("ریال");
    return {look.titlePrefix + QLatin1Char(' ') + party.name, look.words,
            groupThousands(toPersianDigits(QString::number(amount))) + QLatin1Char(' ') + word, look.colour,
            look.image};
}

QSize AccountPartyTile::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // The last row is 68 + 48 = 116 high. paint draws in the upper 68 only, which leaves the rest
    // blank.
    const bool last = index.row() == index.model()->rowCount(index.parent()) - 1;
    return {option.rect.width(), rowHeight + (last ? spaceBelowLast : 0)};
}

QPixmap AccountPartyTile::tintedSign(const QString &image, const QColor &colour, qreal ratio) const {
    // All three parts are needed: the same sign in another colour, or on a screen with another
    // ratio, is a different pixmap.
    const QString key = image + colour.name(QColor::HexArgb) + QString::number(ratio);
    if (const auto found = m_signs.constFind(key); found != m_signs.constEnd())
        return found.value();
    // The sign is made in device pixels: at a ratio of 1.5 it is 36 wide, and the ratio set on the
    // pixmap below brings it back to 24 logical units.
    const int side = qRound(24 * ratio);
    QImage sign = QImage(image).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A painter cannot work on an image that failed to load. The empty pixmap is cached as well,
    // so the loading is not tried again at each repaint.
    if (!sign.isNull()) {
        QPainter tint(&sign);
        // SourceIn keeps the sign's own transparency and replaces its colour, so only the drawn
        // shape is tinted. The painter ends with this block, before the image is converted.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(sign.rect(), colour);
    }
    QPixmap pixmap = QPixmap::fromImage(sign);
    pixmap.setDevicePixelRatio(ratio);
    m_signs.insert(key, pixmap);
    return pixmap;
}

void AccountPartyTile::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const AppTheme &theme = appTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row(option.rect.x(), option.rect.y(), option.rect.width(), rowHeight);
    const Qt::LayoutDirection direction = option.direction;
    // Mirrors a left-to-right rectangle within the row. In a row 400 wide starting at 0, the
    // circle at 16 lands at 400 - 16 - 40 = 344 when the direction is right to left.
    auto visual = [&](const QRect &logical) { return QStyle::visualRect(direction, row, logical); };

    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, argb(0x0A000000));
    if (option.state & QStyle::State_HasFocus)
        painter->fillRect(row, argb(0x14092A5A));

    const QColor colour = index.data(AccountPartiesListModel::ColourRole).value<QColor>();
    const QString title = index.data(AccountPartiesListModel::TitleRole).toString();
    const QString status = index.data(AccountPartiesListModel::StatusRole).toString();
    const QString amount = index.data(AccountPartiesListModel::AmountRole).toString();
    const QString image = index.data(AccountPartiesListModel::ImageRole).toString();

    // The sign on its faint circle, at the row's start.
    const int circle = 40;
    const QRect circleRect = visual(QRect(row.x() + 16, row.y() + (rowHeight - circle) / 2, circle, circle));
    QColor faint = colour;
    // Only the copy is made faint; the sign and the texts need the full colour.
    faint.setAlphaF(0.05);
    painter->setPen(Qt::NoPen);
    painter->setBrush(faint);
    painter->drawEllipse(circleRect);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The centre of a 40 wide rectangle rounds down to offset 19, so 19 - 11 = 8 leaves 8 on both
    // sides of the 24 wide sign.
    painter->drawPixmap(QRect(circleRect.center() - QPoint(11, 11), QSize(24, 24)), tintedSign(image, colour, ratio));

    // The amount at the row's end.
    QFont amountFont = theme.fontOf(13, 500);
    const QFontMetrics amountMetrics(amountFont);
    const int amountWidth = amountMetrics.horizontalAdvance(amount) + 2;
    const QRect amountRect = visual(QRect(row.right() - 16 - amountWidth, row.y(), amountWidth, rowHeight));
    painter->setFont(amountFont);
    painter->setPen(colour);
    painter->drawText(amountRect, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, amount);

    // The title over the status words, between the two.
    const int textLeft = row.x() + 16 + circle + 12;
    // The title gets what the amount leaves. With a right edge of 399, an amount 100 wide and a
    // text start of 68, that is 399 - 16 - 100 - 12 - 68 = 203. A very wide amount would make it
    // negative, hence the floor of 0.
    const int textWidth = std::max(0, row.right() - 16 - amountWidth - 12 - textLeft);
    // The rectangles are mirrored already; AlignAbsolute stops Qt from swapping left and right a
    // second time.
    const Qt::Alignment start = Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const QFont titleFont = theme.font(TextStyle::titleSmall);
    const QFontMetrics titleMetrics(titleFont);
    const QRect titleRect = visual(QRect(textLeft, row.y() + 12, textWidth, titleMetrics.height()));
    painter->setFont(titleFont);
    painter->setPen(theme.text);
    painter->drawText(titleRect, start | Qt::AlignVCenter | Qt::TextSingleLine,
                      elideEnd(titleMetrics, title, textWidth));
    const QFont statusFont = theme.font(TextStyle::bodySmall);
    const QRect statusRect = visual(QRect(textLeft, titleRect.bottom() + 4, textWidth, QFontMetrics(statusFont).height()));
    painter->setFont(statusFont);
    painter->setPen(colour);
    painter->drawText(statusRect, start | Qt::AlignVCenter | Qt::TextSingleLine, status);

    // The divider under every row but the last.
    if (index.row() < index.model()->rowCount(index.parent()) - 1) {
        // The half unit centres the one unit wide line on a pixel row, so antialiasing does not
        // spread it over two at a ratio of 1.
        painter->setPen(QPen(theme.outlineVariant, 1));
        painter->drawLine(QPointF(row.x() + 8, row.bottom() + 0.5), QPointF(row.right() - 8, row.bottom() + 0.5));
    }
    painter->restore();
}
