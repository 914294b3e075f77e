#pragma once

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

#include <deque>
#include <memory>
#include <vector>

// The height of a message's text drawn word-wrapped in a width, the same as
// QFontMetrics::boundingRect(..., Qt::TextWordWrap, ...) gives, without
// laying out each whole text: every distinct word (and every character of
// digits and Latin text) is measured once and kept, and the lines are
// filled from those widths as the text layout fills them, breaking at
// spaces and at line ends. A text it cannot fill with certainty (a break
// too close to the edge, a word that may break inside or does not fit a
// line, control or special characters) is laid out in full instead.
class BankSmsBodyMeasure {
public:
    explicit BankSmsBodyMeasure(const QFont &font);

    int height(const QString &text, int width);
    // Through a full text layout.
    int exactHeight(const QString &text, int width) const;
    // Unique to this measure (its font and the widths it has kept).
    quint64 id() const { return m_id; }
    // How many texts were laid out in full.
    int fullLayouts() const { return m_fullLayouts; }

private:
    struct Metrics {
        qreal advance = -1;
        qreal overhang = 0;
        qreal ascent = 0;
        qreal descent = 0;
    };
    Metrics measure(const QString &text) const;
    // A character that joins no neighbour (see alonePlace).
    const Metrics &character(char16_t c);
    Metrics word(QStringView text);
    // True when the two characters together are as wide as each alone.
    bool pairAsSum(char16_t a, char16_t b);
    // Negative when the lines cannot be filled with certainty.
    int quickHeight(const QString &text, int width);

    QFont m_font;
    quint64 m_id;
    qreal m_leading;
    Metrics m_space;
    std::vector<Metrics> m_characters;
    QHash<QStringView, Metrics> m_words;
    std::deque<QString> m_wordTexts;  // the words m_words views
    std::vector<quint8> m_pairs;  // 0 not known yet, 1 as the sum, 2 not
    int m_fullLayouts = 0;
};

// Paints one bank SMS as a card: the bank's logo, "بانک" and its name, the
// amount in Rial (green for a deposit, red for a withdrawal, struck through
// once registered), and the message's text below.
class BankSmsTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit BankSmsTileDelegate(QObject *parent = nullptr);
    ~BankSmsTileDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static QColor depositColor() { return QColor(0x2A, 0x9D, 0x8F); }
    static QColor withdrawalColor() { return QColor(0xD7, 0x00, 0x40); }
    // "۱,۲۵۰,۰۰۰ ریال" for "1250000".
    static QString amountCaption(const QString &amountText);
    // The body's height is measured once per record and text width, and
    // kept with the record.
    const BankSmsBodyMeasure &bodyMeasure() const { return *m_measure; }

private:
    std::unique_ptr<BankSmsBodyMeasure> m_measure;
};
