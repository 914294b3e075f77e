/*
 * Turns a party's transactions into list rows and paints them. A row number goes through the
 * optional places to a position in the source list, and the record found there becomes display
 * texts. The delegate reads these through the model's roles and touches no record itself. Both
 * ways of filling the model end in one reset that swaps source, places, currency and banks
 * together. Since the source can change afterwards, a place is checked again at each lookup.
 */
#include "ledger/PartyTransactionsModel.h"
#include "ui/ElideText.h"

#include "core/records/FindById.h"
#include "core/format/NumberFormat.h"
#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "home/data/TransactionRules.h"

#include <QPainter>

// The title follows from two choices, direction and goods or money: an outcome with a commodity
// reads as goods sold, an income without one as money received. The bank part is added only when
// the id is set, is not blank and is found in `banks`; otherwise the plain title stays.
TransactionTileTexts transactionTileTexts(const BookTransaction &transaction, BookCurrency currency,
                                          const BankList &banks) {
    TransactionTileTexts texts;
    texts.outcome = transaction.ioType == BookTransActionType::outcome;
    if (texts.outcome)
        texts.title = transaction.haveCommodity ? QStringLiteral("کالا فروختید") : QStringLiteral("پول دادید");
    else
        texts.title = transaction.haveCommodity ? QStringLiteral("کالا خریدید") : QStringLiteral("پول گرفتید");
    if (transaction.bank && !transaction.bank->trimmed().isEmpty()) {
        if (const auto bank = findById(banks, *transaction.bank)) {
            // A blank keeps the bank part apart from the title.
            texts.title += QStringLiteral(" (") + bankDirectionWords(transaction.ioType) + QLatin1Char(' ') +
                           bank->name + QLatin1Char(')');
        }
    }
    texts.subtitle = transaction.dateText.value_or(QString());
    // The same currency picks the number's format and the word after it, so the two agree.
    texts.amount = formatAmount(currency, transaction.cost) + QLatin1Char(' ') +
                   (currency == BookCurrency::toman ? QStringLiteral("تومان") : QStringLiteral("ریال"));
    return texts;
}

PartyTransactionsModel::PartyTransactionsModel(QObject *parent) : QAbstractListModel(parent) {}

// Wraps the list in a shared pointer held by the model; with no places given, row n is simply
// record n.
void PartyTransactionsModel::setTransactions(BookTransactionList transactions, BookCurrency currency, BankList banks) {
    showPlaces(std::make_shared<const BookTransactionList>(std::move(transactions)), std::nullopt, currency,
               std::move(banks));
}

void PartyTransactionsModel::showPlaces(std::shared_ptr<const BookTransactionList> source,
                                        std::optional<std::vector<int>> places, BookCurrency currency,
                                        BankList banks) {
    // All four fields change inside the reset, so a view cannot ask for a row while new places
    // still point into the old list.
    beginResetModel();
    m_source = std::move(source);
    m_places = std::move(places);
    m_currency = currency;
    m_banks = std::move(banks);
    endResetModel();
}

std::shared_ptr<BookTransaction> PartyTransactionsModel::transactionAt(int row) const {
    // An invalid index has row -1 and is caught here, which lets data() look up the record before
    // it tests the index.
    if (row < 0 || row >= rowCount() || !m_source)
        return nullptr;
    // With places {4, 0, 7}, row 1 is record 0. If the source now holds 6 records, row 2 asks for
    // 7 and gets null. A negative place becomes a huge size_t and fails the same test.
    const size_t place = m_places ? size_t((*m_places)[size_t(row)]) : size_t(row);
    // A place beyond the list as it is now shows nothing until the page
    // shows its places again.
    return place < m_source->size() ? (*m_source)[place] : nullptr;
}

int PartyTransactionsModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || !m_source)
        return 0;
    // With places, their number counts even if the source has become shorter; the rows beyond it
    // remain, but data() returns nothing for them.
    return int(m_places ? m_places->size() : m_source->size());
}

QVariant PartyTransactionsModel::data(const QModelIndex &index, int role) const {
    const auto transaction = transactionAt(index.row());
    if (!index.isValid() || !transaction)
        return {};
    switch (role) {
    case TransactionRole:
        // A bare pointer that does not keep the record alive. Use transactionAt() where the record
        // must outlive a change of the list.
        return QVariant::fromValue(static_cast<const void *>(transaction.get()));
    case Qt::DisplayRole:
        return transactionTileTexts(*transaction, m_currency, m_banks).title;
    case SubtitleRole:
        return transaction->dateText.value_or(QString());
    case AmountRole:
        return transactionTileTexts(*transaction, m_currency, m_banks).amount;
    case OutcomeRole:
        return transaction->ioType == BookTransActionType::outcome;
    default:
        return {};
    }
}

// Places the sign and the amount first, as their widths are fixed by the icon and the text, and
// gives the title and date what is left. The rectangles are mirrored by hand for right-to-left
// rows.
void TransactionTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    const AppTheme &theme = appTheme();
    const bool outcome = index.data(PartyTransactionsModel::OutcomeRole).toBool();
    const QColor colour = outcome ? theme.danger : theme.positive;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, QColor(0, 0, 0, 10));

    const QRect row = option.rect.adjusted(16, 0, -16, 0);
    const bool rtl = option.direction == Qt::RightToLeft;
    // The direction sign at the start.
    const int iconSize = 30;
    // QRect::right() is the last pixel inside. For a row 400 wide from 0, the inner row runs 16 to
    // 383, and the right-to-left sign covers 353 to 382.
    const QRect iconRect = rtl ? QRect(row.right() - iconSize, row.center().y() - iconSize / 2, iconSize, iconSize)
                               : QRect(row.left(), row.center().y() - iconSize / 2, iconSize, iconSize);
    painter->drawPixmap(iconRect, iconPixmap(IconFont::platform, outcome ? 62759 : 62700, iconSize, colour));

    // The amount at the end.
    QColor amountColour = colour;
    amountColour.setAlphaF(0.9);
    const QFont amountFont = theme.fontOf(14, 600);
    const QString amount = index.data(PartyTransactionsModel::AmountRole).toString();
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + 4;
    const QRect amountRect = rtl ? QRect(row.left(), row.top(), amountWidth, row.height())
                                 : QRect(row.right() - amountWidth, row.top(), amountWidth, row.height());
    painter->setFont(amountFont);
    painter->setPen(amountColour);
    painter->drawText(amountRect, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, amount);

    // Title and date between them; the title is cut to the room left.
    const int gap = 12;
    // Continuing that example with an amount 80 wide at 16 to 95, the text runs from 107 to 341,
    // keeping the gap of 12 on both sides.
    QRect textRect = row;
    if (rtl)
        textRect.setRight(iconRect.left() - gap), textRect.setLeft(amountRect.right() + gap);
    else
        textRect.setLeft(iconRect.right() + gap), textRect.setRight(amountRect.left() - gap);
    const QFont titleFont = theme.fontOf(14, 500);
    const QFont subtitleFont = theme.fontOf(12);
    const QFontMetrics titleMetrics(titleFont);
    // A wide amount in a narrow row can make the width negative, so it is held at 0 before the
    // cut.
    const QString title = elideEnd(titleMetrics, index.data(Qt::DisplayRole).toString(), qMax(0, textRect.width()));
    const int titleHeight = titleMetrics.height();
    const int subtitleHeight = QFontMetrics(subtitleFont).height();
    // Centres the two lines as one block: with heights 20 and 16 in a row from 0 to 63, the centre
    // is 31 and the title starts at 13, the date at 33.
    const int top = textRect.center().y() - (titleHeight + subtitleHeight) / 2;
    // Beside the sign: the side is given absolutely, as the rectangles are
    // (a painter in a right-to-left widget mirrors a plain AlignRight).
    const Qt::Alignment start = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    painter->setFont(titleFont);
    painter->setPen(theme.text);
    painter->drawText(QRect(textRect.left(), top, textRect.width(), titleHeight), start, title);
    painter->setFont(subtitleFont);
    painter->setPen(theme.onSurfaceVariant);
    painter->drawText(QRect(textRect.left(), top + titleHeight, textRect.width(), subtitleHeight), start,
                      index.data(PartyTransactionsModel::SubtitleRole).toString());

    // The divider, indented 8 on both sides.
    if (index.row() + 1 < index.model()->rowCount()) {
        // Drawn only between rows: of three rows, the last has none.
        painter->setPen(QPen(theme.outlineVariant, 1));
        painter->drawLine(option.rect.left() + 8, option.rect.bottom(), option.rect.right() - 8, option.rect.bottom());
    }
    painter->restore();
}

QSize TransactionTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return QSize(option.rect.width(), 64);
}
