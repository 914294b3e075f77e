#include "banks/BankSmsTileDelegate.h"
#include "ui/ElideText.h"

#include "banks/BankLogos.h"
#include "banks/BankSmsListModel.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "ui/AppTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextLayout>

#include <atomic>
#include <cmath>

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

// Characters that join no neighbour: a word of them is as wide as its
// characters together, give or take the kerning of each pair (checked).
// Their place in the table of pairs; -1 for the others.
constexpr int aloneCount = 0x7F - 0x21 + 0x100 - 0xA1 + 10 + 10 + 3;
int alonePlace(char16_t c) {
    if (c > 0x20 && c < 0x7F)
        return c - 0x21;
    int base = 0x7F - 0x21;
    if (c >= 0xA1 && c <= 0xFF)
        return base + c - 0xA1;
    base += 0x100 - 0xA1;
    if (c >= 0x0660 && c <= 0x0669)
        return base + c - 0x0660;
    base += 10;
    if (c >= 0x06F0 && c <= 0x06F9)
        return base + c - 0x06F0;
    base += 10;
    switch (c) {
    case 0x060C:
        return base;
    case 0x061B:
        return base + 1;
    case 0x061F:
        return base + 2;
    default:
        return -1;
    }
}

bool isDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// True unless the line breaking rules surely allow no break inside the
// word: letters, digits and marks of the Latin and Arabic scripts, the
// joiners, and the punctuation that holds to its neighbours (commas, full
// stops and colons; a hyphen, slash, "!" or "?" only before a digit or at
// the end).
bool mayBreakInside(const char16_t *begin, const char16_t *end) {
    for (const char16_t *p = begin; p < end; ++p) {
        const char16_t c = *p;
        const char16_t next = p + 1 < end ? p[1] : 0;
        const bool script = c < 0x0250 || (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F);
        if (c == 0x200C || c == 0x200D || (script && (QChar(c).isLetterOrNumber() || QChar(c).isMark())))
            continue;
        switch (c) {
        case u',':
        case u'.':
        case u':':
        case u';':
        case 0x060C:  // Arabic comma
        case 0x066B:  // Arabic decimal separator
        case 0x066C:  // Arabic thousands separator
        case u'*':
        case u'#':
        case u'%':
        case u'=':
        case u'@':
        case u'&':
        case u'_':
        case u'"':
        case u'\'':
            continue;
        case u'-':
        case u'/':
        case u'!':
        case u'?':
        case 0x061B:  // Arabic semicolon
        case 0x061F:  // Arabic question mark
            if (next == 0 || isDigit(next))
                continue;
            return true;
        default:
            return true;
        }
    }
    return false;
}

// Characters the quick measure leaves to the full layout: controls, the
// special spaces and breaks, direction marks and the like, and surrogates.
bool leftToLayout(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x2000 && c <= 0x206F && c != 0x200C && c != 0x200D) ||
           c == 0x0600 || c == 0x061C || c == 0x3000 || c == 0xFEFF || (c >= 0xD800 && c <= 0xDFFF) ||
           (c >= 0xFFF0);
}

}  // namespace

BankSmsBodyMeasure::BankSmsBodyMeasure(const QFont &font)
    : m_font(font), m_id([] {
          static std::atomic<quint64> next{1};
          return next++;
      }()),
      m_leading(QFontMetricsF(font).leading()), m_characters(aloneCount), m_pairs(aloneCount * aloneCount, 0) {
    m_space = measure(QStringLiteral(" "));
}

BankSmsBodyMeasure::Metrics BankSmsBodyMeasure::measure(const QString &text) const {
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    // The advance to the next text; the last glyph may reach past it (the
    // layout counts that overhang when it decides where a line ends).
    const qreal advance = line.horizontalAdvance();
    const Metrics metrics{advance, qMax<qreal>(0, line.naturalTextWidth() - advance), line.ascent(), line.descent()};
    layout.endLayout();
    return metrics;
}

const BankSmsBodyMeasure::Metrics &BankSmsBodyMeasure::character(char16_t c) {
    Metrics &metrics = m_characters[size_t(alonePlace(c))];
    if (metrics.advance < 0)
        metrics = measure(QString(QChar(c)));
    return metrics;
}

bool BankSmsBodyMeasure::pairAsSum(char16_t a, char16_t b) {
    quint8 &known = m_pairs[size_t(alonePlace(a) * aloneCount + alonePlace(b))];
    if (!known) {
        QString pair{QChar(a)};
        pair += QChar(b);
        const qreal together = measure(pair).advance;
        known = std::abs(together - character(a).advance - character(b).advance) < 1e-6 ? 1 : 2;
    }
    return known == 1;
}

BankSmsBodyMeasure::Metrics BankSmsBodyMeasure::word(QStringView text) {
    const auto found = m_words.constFind(text);
    if (found != m_words.cend())
        return *found;
    // Bounded: a long run of distinct words starts the store again.
    if (m_words.size() > 50'000) {
        m_words.clear();
        m_wordTexts.clear();
    }
    // The key views the kept copy (its characters stay where they are).
    m_wordTexts.push_back(text.toString());
    const QString &kept = m_wordTexts.back();
    return *m_words.insert(QStringView(kept), measure(kept));
}

int BankSmsBodyMeasure::height(const QString &text, int width) {
    const int quick = quickHeight(text, width);
    if (quick >= 0)
        return quick;
    ++m_fullLayouts;
    return exactHeight(text, width);
}

int BankSmsBodyMeasure::exactHeight(const QString &text, int width) const {
    return QFontMetrics(m_font)
        .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignRight, text)
        .height();
}

int BankSmsBodyMeasure::quickHeight(const QString &text, int width) {
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        return -1;
    const qreal limit = width;
    // How far a sum of widths may be from the layout's own: words measured
    // whole add up exactly (the layout adds the same 1/64 px steps), so a
    // step either way; a word summed from its characters may differ by its
    // kerning.
    constexpr qreal wordSlack = 1.0 / 64;
    constexpr qreal characterSlack = 0.5;
    std::vector<qreal> lineHeights;
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *const end = p + text.size();
    for (;;) {
        // One paragraph (up to a line end), filled line by line.
        qreal lineWidth = 0;
        bool lineEmpty = true;
        int summedOnLine = 0;
        qreal ascent = m_space.ascent;
        qreal descent = m_space.descent;
        while (p < end && *p != u'\n') {
            int spaces = 0;
            while (p < end && *p == u' ')
                ++spaces, ++p;
            if (p == end || *p == u'\n')
                break;  // spaces at a line's end hang: no width
            const char16_t *start = p;
            bool alone = true;
            while (p < end && *p != u' ' && *p != u'\n') {
                if (leftToLayout(*p))
                    return -1;
                alone = alone && alonePlace(*p) >= 0;
                ++p;
            }
            Metrics metrics;
            int summed = 0;  // characters whose kerning may differ
            if (alone) {
                metrics.advance = 0;
                for (const char16_t *c = start; c < p; ++c) {
                    const Metrics &one = character(*c);
                    metrics.advance += one.advance;
                    metrics.overhang = one.overhang;
                    metrics.ascent = qMax(metrics.ascent, one.ascent);
                    metrics.descent = qMax(metrics.descent, one.descent);
                    if (c + 1 < p && !pairAsSum(*c, c[1]))
                        summed += 2;
                }
            } else {
                metrics = word(QStringView(start, p));
            }
            const qreal spaceWidth = spaces * m_space.advance;
            if (lineEmpty) {
                // The paragraph's first word, after any leading spaces.
                lineWidth = spaceWidth + metrics.advance;
                summedOnLine = summed;
                if (lineWidth + metrics.overhang > limit - wordSlack - characterSlack * summedOnLine)
                    return -1;  // may not fit its line
            } else {
                const qreal next = lineWidth + spaceWidth + metrics.advance;
                const qreal slack = wordSlack + characterSlack * (summedOnLine + summed);
                if (next + metrics.overhang > limit + slack) {
                    // The word goes to a new line, unless the layout could
                    // break inside it.
                    if (metrics.advance + metrics.overhang > limit - wordSlack - characterSlack * summed ||
                        mayBreakInside(start, p))
                        return -1;
                    lineHeights.push_back(ascent + descent);
                    ascent = m_space.ascent;
                    descent = m_space.descent;
                    lineWidth = metrics.advance;
                    summedOnLine = summed;
                } else if (next + metrics.overhang >= limit - slack) {
                    return -1;  // too close to the edge to tell
                } else {
                    lineWidth = next;
                    summedOnLine += summed;
                }
            }
            lineEmpty = false;
            ascent = qMax(ascent, metrics.ascent);
            descent = qMax(descent, metrics.descent);
        }
        lineHeights.push_back(ascent + descent);
        if (p == end)
            break;
        ++p;  // the line end
    }
    // The lines stacked as the text layout stacks them.
    qreal height = -m_leading;
    for (const qreal line : lineHeights) {
        height += m_leading;
        height = std::ceil(height);
        height += line;
    }
    return int(std::ceil(height));
}

BankSmsTileDelegate::BankSmsTileDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_measure(std::make_unique<BankSmsBodyMeasure>(bodyFont())) {}

BankSmsTileDelegate::~BankSmsTileDelegate() = default;

QString BankSmsTileDelegate::amountCaption(const QString &amountText) {
    return toPersianDigits(groupThousands(amountText)) + QStringLiteral(" ریال");
}

QSize BankSmsTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // The list's own model hands the record without a QVariant.
    const auto *model = qobject_cast<const BankSmsListModel *>(index.model());
    const BankSmsPtr sms = model ? model->at(index.row()) : index.data(BankSmsListModel::SmsRole).value<BankSmsPtr>();
    const int width = qMax(option.rect.width(), 200);
    const int textWidth = width - 2 * outerMargin - 2 * innerMargin;
    int textHeight = 0;
    if (!sms) {
        textHeight = m_measure->exactHeight(QString(), textWidth);
    } else {
        const quint64 id = m_measure->id();
        BankSms::BodyHeight *kept = nullptr;
        for (BankSms::BodyHeight &entry : sms->bodyHeights)
            if (entry.measure == id && entry.width == textWidth)
                kept = &entry;
        if (kept) {
            textHeight = kept->height;
        } else {
            textHeight = m_measure->height(sms->body, textWidth);
            // The newest first; the older width stays as the second.
            sms->bodyHeights[1] = sms->bodyHeights[0];
            sms->bodyHeights[0] = {id, textWidth, textHeight};
        }
    }
    return QSize(width, 2 * outerMargin + 2 * innerMargin + logoSize + lineGap + textHeight);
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
        elideEnd(QFontMetrics(titleFont()), QStringLiteral("بانک ") + sms->bankName, titleRect.width());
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
