#include "banks/BankSmsTileDelegate.h"

#include "banks/BankLogos.h"
#include "banks/BankSmsListModel.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "ui/AppTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace {

constexpr int outerMargin = 8;   // around the card
constexpr int innerMargin = 12;  // inside the card
constexpr int logoSize = 24;
constexpr int lineGap = 8;

QFont titleFont() {
    return appTheme().fontOf(13, 600);
}

QFont bodyFont() {
    return appTheme().fontOf(12);
}

QPixmap logoPixmap(const QString &bankName, qreal ratio) {
    const QString path = bankLogoPath(bankName);
    const QString key = path + QString::number(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const int side = qRound(logoSize * ratio);
    const QPixmap source(path);
    QPixmap rounded(side, side);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 6 * ratio, 6 * ratio);
    painter.setClipPath(clip);
    if (!source.isNull())
        painter.drawPixmap(QRect(0, 0, side, side), source);
    painter.end();
    rounded.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, rounded);
    return rounded;
}

QRect bodyRect(const QRect &card) {
    const int top = card.top() + innerMargin + logoSize + lineGap;
    return QRect(card.left() + innerMargin, top, card.width() - 2 * innerMargin, card.bottom() - innerMargin - top);
}

}  // namespace

QString BankSmsTileDelegate::amountCaption(const QString &amountText) {
    return toPersianDigits(groupThousands(amountText)) + QStringLiteral(" ریال");
}

QSize BankSmsTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto sms = index.data(BankSmsListModel::SmsRole).value<BankSmsPtr>();
    const int width = qMax(option.rect.width(), 200);
    const int textWidth = width - 2 * outerMargin - 2 * innerMargin;
    const QFontMetrics metrics(bodyFont());
    const QRect text = metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap | Qt::AlignRight,
                                            sms ? sms->body : QString());
    return QSize(width, 2 * outerMargin + 2 * innerMargin + logoSize + lineGap + text.height());
}

void BankSmsTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    const auto sms = index.data(BankSmsListModel::SmsRole).value<BankSmsPtr>();
    if (!sms)
        return;
    const AppTheme &theme = appTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect card = option.rect.adjusted(outerMargin, outerMargin / 2, -outerMargin, -outerMargin / 2);
    const bool hovered = option.state & QStyle::State_MouseOver;
    painter->setPen(QPen(theme.outlineVariant, 1));
    painter->setBrush(hovered ? theme.surface.darker(103) : QColor(Qt::white));
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), theme.cardRadius, theme.cardRadius);

    // The first line runs from the right: logo, bank, and the amount at the
    // line's end (the left).
    const bool rtl = option.direction == Qt::RightToLeft;
    const int lineTop = card.top() + innerMargin;
    const QRect logo = rtl ? QRect(card.right() - innerMargin - logoSize + 1, lineTop, logoSize, logoSize)
                           : QRect(card.left() + innerMargin, lineTop, logoSize, logoSize);
    painter->drawPixmap(logo, logoPixmap(sms->bankName, painter->device()->devicePixelRatioF()));

    const QString amount = amountCaption(sms->amountText);
    QFont amountFont = titleFont();
    amountFont.setStrikeOut(sms->registered);
    const QFontMetrics amountMetrics(amountFont);
    const int amountWidth = amountMetrics.horizontalAdvance(amount) + 2;
    const QRect amountRect = rtl ? QRect(card.left() + innerMargin, lineTop, amountWidth, logoSize)
                                 : QRect(card.right() - innerMargin - amountWidth + 1, lineTop, amountWidth, logoSize);
    painter->setFont(amountFont);
    painter->setPen(sms->ioType == BankSmsIOType::income ? depositColor() : withdrawalColor());
    painter->drawText(amountRect, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, amount);

    const int titleLeft = rtl ? amountRect.right() + 8 : logo.right() + 8;
    const int titleRight = rtl ? logo.left() - 8 : amountRect.left() - 8;
    const QRect titleRect(titleLeft, lineTop, qMax(0, titleRight - titleLeft), logoSize);
    painter->setFont(titleFont());
    painter->setPen(theme.text);
    const QString title =
        QFontMetrics(titleFont()).elidedText(QStringLiteral("بانک ") + sms->bankName, Qt::ElideRight, titleRect.width());
    painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) |
                                     Qt::TextSingleLine,
                      title);

    painter->setFont(bodyFont());
    painter->setPen(theme.onSurfaceVariant);
    painter->drawText(bodyRect(card),
                      Qt::TextWordWrap | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                      sms->body);
    painter->restore();
}
