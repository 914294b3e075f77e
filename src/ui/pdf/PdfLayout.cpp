/*
 * Turns a document of nested blocks into pages of positioned items in two passes: the body is
 * flowed first, which settles the page count, then the footers are built with that count and set
 * above the bottom margin. TextMeasure breaks and measures text, BlockPainter sizes and draws
 * blocks that stay in one piece, and BodyFlow splits boxes and tables over pages, asking the
 * painter for heights. Measuring and drawing must see the same widths, or the lines drawn would
 * not match the height reserved. A last step fits inner frames and dividers to the rounded frames
 * around them.
 */
#include "ui/pdf/PdfLayout.h"
#include "ui/ElideText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Slack for comparing sums of lengths, so a block that exactly fills a page is not pushed off it
// by rounding.
constexpr qreal tolerance = 0.01;
const QChar ellipsis(0x2026);

// Merges several lambdas into one callable, from which std::visit picks the overload for a block's
// content. A content type that none of the lambdas takes does not compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Fonts, line heights and line breaking of the theme's text styles.
class TextMeasure {
public:
    // The theme is held by reference and must outlive this object.
    explicit TextMeasure(const PdfTheme &theme) : m_theme(theme) {}

    // Fonts are cached by size in quarter steps and by weight: size 12 has the key 48 * 2 = 96, or
    // 97 when bold. Sizes that round to the same quarter share the font made first. The reference
    // points into the hash, so use it before asking for another style.
    const QFont &font(const PdfTextStyle &style) {
        const int key = qRound(style.size * 4) * 2 + (style.bold ? 1 : 0);
        auto found = m_fonts.find(key);
        if (found == m_fonts.end()) {
            const QFont font = m_theme.font(style);
            found = m_fonts.insert(key, Face{font, QFontMetricsF(font).height()});
        }
        return found->font;
    }

    // The call to font() makes sure the style is in the cache; without it a style not met before
    // would come back with a height of 0. Both places must build the key the same way.
    qreal lineHeight(const PdfTextStyle &style) {
        font(style);
        return m_fonts.value(qRound(style.size * 4) * 2 + (style.bold ? 1 : 0)).lineHeight;
    }

    // The width of the text on one line (the widest line when it holds breaks).
    qreal naturalWidth(const QString &text, const PdfTextStyle &style, Qt::LayoutDirection direction) {
        QTextLayout layout(paragraph(text), font(style));
        layout.setTextOption(option(Qt::AlignRight, direction, QTextOption::NoWrap));
        layout.beginLayout();
        qreal widest = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A line must be given a width before it can be measured. With wrapping off, this one
            // merely has to exceed any real line.
            line.setLineWidth(1e6);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        return widest;
    }

    // The lines of a paragraph broken to `width`.
    std::vector<QString> lines(const PdfText &text, qreal width) {
        // Breaks turn into blanks and the text is elided to the width, so exactly one string comes
        // back and maxLines plays no part.
        if (text.singleLine) {
            const QString flat = QString(text.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
            return {elideEnd(QFontMetricsF(font(text.style)), flat, std::max<qreal>(width, 0))};
        }
        // Each newline is swapped for one line separator, so the positions the layout reports
        // index this string directly.
        const QString source = paragraph(text.text);
        QTextLayout layout(source, font(text.style));
        layout.setTextOption(option(text.alignment, text.direction, QTextOption::WrapAtWordBoundaryOrAnywhere));
        layout.beginLayout();
        std::vector<QString> result;
        // Lengths before the trimming below; their sum gives the place in the source where a later
        // line starts.
        std::vector<qsizetype> lineLengths;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A little slack, so a text laid out at exactly its natural width
            // stays on one line.
            line.setLineWidth(std::max<qreal>(width, 1) + 0.5);
            result.push_back(source.mid(line.textStart(), line.textLength()));
            lineLengths.push_back(line.textLength());
        }
        layout.endLayout();
        if (result.size() > 1) {
            // The blanks and breaks where a line was broken are not drawn.
            for (QString &line : result) {
                qsizetype end = line.size();
                while (end > 0 && (line.at(end - 1).isSpace() || line.at(end - 1) == QChar::LineSeparator))
                    --end;
                line.truncate(end);
            }
            // The last line is left out, since it ends with the paragraph and not at a break.
            if (text.direction == Qt::RightToLeft)
                for (size_t i = 0; i + 1 < result.size(); ++i)
                    keepTrailingNeutralWithLeftToRight(result[i]);
        }
        // A maxLines of 0 or less sets no limit. With a limit of 2 and line lengths of 20, 18 and
        // 9, last is 1 and start is 20, so everything from position 20 on is joined into one line
        // and elided.
        if (text.maxLines > 0 && result.size() > size_t(text.maxLines)) {
            // The last line kept takes the rest of the text, cut off with an
            // ellipsis.
            const size_t last = size_t(text.maxLines) - 1;
            qsizetype start = 0;
            for (size_t i = 0; i < last; ++i)
                start += lineLengths[i];
            const QString rest = source.mid(start).replace(QChar::LineSeparator, QLatin1Char(' ')).trimmed();
            const QFontMetricsF metrics(font(text.style));
            QString cut = metrics.elidedText(rest, Qt::ElideRight, std::max<qreal>(width, 0));
            // Hard breaks bring this about: "a", "b" and "c" on lines of their own, cut to two
            // lines, leave "b c" for the last one, which may fit whole. Characters then go from
            // its end until the ellipsis fits too, a surrogate pair in one step.
            if (!cut.endsWith(ellipsis)) {
                // The rest fits after all: it still ends in an ellipsis.
                while (!cut.isEmpty() && metrics.horizontalAdvance(cut + ellipsis) > width)
                    cut.chop(cut.size() > 1 && cut.back().isLowSurrogate() ? 2 : 1);
                cut += ellipsis;
            }
            // No blank before the ellipsis, nor the joiner the cut puts
            // there (text extraction reads a joiner at a word's end on the
            // wrong side of it).
            qsizetype run = cut.size() - 1;
            // The ellipsis stays at the end while the run before it goes: for "ab", two blanks and
            // the ellipsis, run falls from 4 to 2 and two characters are removed.
            while (run > 0 && (cut.at(run - 1).isSpace() || cut.at(run - 1) == QChar(0x200C) || cut.at(run - 1) == QChar(0x200D)))
                --run;
            cut.remove(run, cut.size() - 1 - run);
            result.resize(size_t(text.maxLines));
            result.back() = cut;
        }
        // Heights are counted in lines, so an empty text still takes up one.
        if (result.empty())
            result.emplace_back();
        return result;
    }

    // Shared by measuring and breaking, so both see the same advances. Design metrics keep those
    // free of rounding to a pixel grid, which a PDF page does not have.
    static QTextOption option(Qt::Alignment alignment, Qt::LayoutDirection direction, QTextOption::WrapMode wrap) {
        QTextOption option(alignment);
        option.setTextDirection(direction);
        option.setWrapMode(wrap);
        option.setUseDesignMetrics(true);
        return option;
    }

private:
    // A right-to-left line broken after a hyphen (or another neutral) of
    // left-to-right text, as "Pars-" of "Pars-Gostar": at the line's end the
    // neutral takes the paragraph's direction and shows on the far side of
    // the word ("-Pars"). A left-to-right mark after it keeps it with the
    // word it ends.
    static void keepTrailingNeutralWithLeftToRight(QString &line) {
        // The weak separators and terminators count as neutral here too: a hyphen is ES, a percent
        // sign ET and a comma CS.
        const auto isNeutral = [](QChar::Direction d) {
            return d == QChar::DirES || d == QChar::DirET || d == QChar::DirCS || d == QChar::DirON ||
                   d == QChar::DirWS;
        };
        // Afterwards i stands just past the last character that is not neutral. For "Pars-" it
        // goes from 5 to 4 and finds the letter "s", so the mark is added. A line with no neutral
        // at its end, one of neutrals alone, or one where a digit or a Persian letter comes before
        // them stays as it is.
        qsizetype i = line.size();
        while (i > 0 && isNeutral(line.at(i - 1).direction()))
            --i;
        if (i == line.size() || i == 0 || line.at(i - 1).direction() != QChar::DirL)
            return;
        line += QChar(0x200E);
    }

    // QTextLayout takes U+2028 as a forced line break, which a plain newline is not.
    static QString paragraph(const QString &text) {
        QString result = text;
        result.replace(QLatin1Char('\n'), QChar::LineSeparator);
        return result;
    }

    // The line height is the font's ascent plus descent, without leading, so stacked lines get no
    // extra space between them.
    struct Face {
        QFont font;
        qreal lineHeight = 0;
    };
    const PdfTheme &m_theme;
    QHash<int, Face> m_fonts;
};

// The border lies within the box's width: a padding of 8 on both sides and a border of 1 take 18
// from the width the children get.
qreal horizontalInset(const PdfBox &box) {
    const qreal border = box.border ? box.border->width : 0;
    return box.padding.left() + box.padding.right() + 2 * border;
}

qreal topInset(const PdfBox &box) {
    return box.padding.top() + (box.border ? box.border->width : 0);
}

qreal bottomInset(const PdfBox &box) {
    return box.padding.bottom() + (box.border ? box.border->width : 0);
}

qreal leftInset(const PdfBox &box) {
    return box.padding.left() + (box.border ? box.border->width : 0);
}

// The share of a row's free width a block asks for, where 0 means it is sized by its content. A
// flexible gap counts as at least 1, so it stretches even when its flex was left at 0; a negative
// flex counts as 0.
int flexOf(const PdfBlock &block) {
    if (std::holds_alternative<PdfFlexGap>(block.content))
        return std::max(block.flex, 1);
    return std::max(block.flex, 0);
}

// A table's column widths, its cells broken into lines and its row heights.
struct TableLayout {
    // In drawing order from left to right, with the cells' padding included.
    std::vector<qreal> widths;
    std::vector<std::vector<QString>> headerLines;
    qreal headerHeight = 0;
    // Indexed by row, column and line. A row with too few cells is filled up with empty ones, so
    // the column index holds in every row.
    std::vector<std::vector<std::vector<QString>>> rowLines;
    std::vector<qreal> rowHeights;
};

// Sizes and draws blocks that do not break over pages.
class BlockPainter {
public:
    // The measure is shared between painters, so its font cache carries over from one to the next;
    // it must outlive them.
    explicit BlockPainter(TextMeasure &measure) : m_measure(measure) {}

    // The width a block would take if nothing limited it, which rowWidths() uses for children
    // without a flex. It recurses: a box asks for its widest child plus its insets, a row for the
    // sum of its children, a table for the sum of its columns. A divider asks for no more than its
    // two indents, so in a row it needs a flex to have a line left to draw.
    qreal naturalWidth(const PdfBlock &block) {
        return std::visit(
            Overloaded{
                [&](const PdfText &text) { return m_measure.naturalWidth(text.text, text.style, text.direction); },
                [](const PdfSpace &space) { return space.size; },
                [](const PdfFlexGap &) { return qreal(0); },
                [](const PdfDivider &divider) { return 2 * divider.indent; },
                [](const PdfImage &image) { return image.size.width(); },
                [&](const PdfBox &box) {
                    qreal widest = 0;
                    for (const PdfBlock &child : box.children)
                        widest = std::max(widest, naturalWidth(child));
                    return widest + horizontalInset(box);
                },
                [&](const PdfRow &row) {
                    qreal sum = 0;
                    for (const PdfBlock &child : row.children)
                        sum += naturalWidth(child);
                    return sum;
                },
                [&](const PdfTable &table) {
                    qreal sum = 0;
                    for (qreal width : columnNaturalWidths(table))
                        sum += width;
                    return sum;
                },
            },
            block.content);
    }

    // The height of a block laid out in a column of the given width.
    qreal height(const PdfBlock &block, qreal width) {
        // The width matters because text is broken to it. A later draw() must get the same width,
        // or its lines would not fill the height returned here.
        return std::visit(
            Overloaded{
                [&](const PdfText &text) {
                    return m_measure.lineHeight(text.style) * qreal(m_measure.lines(text, width).size());
                },
                [](const PdfSpace &space) { return space.size; },
                [](const PdfFlexGap &) { return qreal(0); },
                [](const PdfDivider &divider) { return divider.thickness; },
                [](const PdfImage &image) { return image.size.height(); },
                [&](const PdfBox &box) {
                    const qreal inner = width - horizontalInset(box);
                    qreal sum = topInset(box) + bottomInset(box);
                    // Children stack without a gap; space between them comes from PdfSpace blocks
                    // or from their own padding.
                    for (const PdfBlock &child : box.children)
                        sum += height(child, inner);
                    return sum;
                },
                [&](const PdfRow &row) {
                    const std::vector<qreal> widths = rowWidths(row, width);
                    qreal tallest = 0;
                    for (size_t i = 0; i < row.children.size(); ++i)
                        tallest = std::max(tallest, rowChildHeight(row.children[i], widths[i]));
                    return tallest;
                },
                [&](const PdfTable &table) {
                    const TableLayout &layout = layoutTable(table, width);
                    qreal sum = layout.headerHeight;
                    for (qreal rowHeight : layout.rowHeights)
                        sum += rowHeight;
                    return sum;
                },
            },
            block.content);
    }

    // Draws a block into `rect` (its width given, its height as measured).
    void draw(const PdfBlock &block, const QRectF &rect, std::vector<PdfItem> &out) {
        std::visit(Overloaded{
                       [&](const PdfText &text) { drawText(text, rect, out); },
                       [](const PdfSpace &) {},
                       [](const PdfFlexGap &) {},
                       [&](const PdfDivider &divider) {
                           const qreal y = rect.top() + divider.thickness / 2;
                           out.push_back(PdfItem{PdfLineItem{QLineF(rect.left() + divider.indent, y,
                                                                    rect.right() - divider.indent, y),
                                                             divider.thickness, divider.color},
                                                 std::nullopt});
                       },
                       [&](const PdfImage &image) {
                           // Placed at its own size from the top left corner; the rect does not
                           // scale it.
                           out.push_back(PdfItem{PdfImageItem{QRectF(rect.topLeft(), image.size), image.image},
                                                 std::nullopt});
                       },
                       [&](const PdfBox &box) {
                           // The frame goes in before the children so that they are painted over
                           // it. Its index is kept rather than a reference, because adding the
                           // children may move the vector's items.
                           const size_t frame = out.size();
                           out.push_back(PdfItem{PdfFrameItem{rect, box.fill, box.border, box.radii}, std::nullopt});
                           const qreal inner = rect.width() - horizontalInset(box);
                           qreal y = rect.top() + topInset(box);
                           for (const PdfBlock &child : box.children) {
                               const qreal h = height(child, inner);
                               draw(child, QRectF(rect.left() + leftInset(box), y, inner, h), out);
                               y += h;
                           }
                           // The frame ends where its content does, whatever height the rect had.
                           std::get<PdfFrameItem>(out[frame].content).rect.setBottom(y + bottomInset(box));
                       },
                       [&](const PdfRow &row) { drawRow(row, rect, out); },
                       [&](const PdfTable &table) {
                           const TableLayout &layout = layoutTable(table, rect.width());
                           qreal y = rect.top();
                           drawTableHeader(table, layout, rect.left(), y, out);
                           y += layout.headerHeight;
                           for (size_t i = 0; i < table.rows.size(); ++i) {
                               drawTableRow(table, layout, i, rect.left(), y, out);
                               y += layout.rowHeights[i];
                           }
                       },
                   },
                   block.content);
    }

    // One item per line, each as wide as the whole rect; the alignment travels with the item to
    // place the text inside it. The link is repeated too, so a link broken over two lines works on
    // both.
    void drawText(const PdfText &text, const QRectF &rect, std::vector<PdfItem> &out) {
        const qreal lineHeight = m_measure.lineHeight(text.style);
        qreal y = rect.top();
        for (const QString &line : m_measure.lines(text, rect.width())) {
            out.push_back(PdfItem{PdfTextItem{QRectF(rect.left(), y, rect.width(), lineHeight), line, text.style,
                                              text.alignment, text.direction, text.link},
                                  std::nullopt});
            y += lineHeight;
        }
    }

    // Shares out a row's width in three rounds: children with neither a flex nor the shrinks mark
    // take their natural width while it lasts, the shrinking ones split what is left, and the
    // flexible ones divide the remainder. A flex is looked at first, so shrinks has no effect
    // beside it. The widths follow the order of the children.
    std::vector<qreal> rowWidths(const PdfRow &row, qreal width) {
        std::vector<qreal> widths(row.children.size(), 0);
        qreal used = 0;
        int flexSum = 0;
        std::vector<std::pair<qreal, size_t>> shrinking;  // natural width, index
        for (size_t i = 0; i < row.children.size(); ++i) {
            const int flex = flexOf(row.children[i]);
            if (flex > 0) {
                flexSum += flex;
                continue;
            }
            if (row.children[i].shrinks) {
                shrinking.emplace_back(naturalWidth(row.children[i]), i);
                continue;
            }
            // Earlier children win: in a row 100 wide, children of 70 and 50 get 70 and 30, and a
            // third gets 0.
            widths[i] = std::clamp(naturalWidth(row.children[i]), qreal(0), std::max<qreal>(width - used, 0));
            used += widths[i];
        }
        // The narrowest first: each takes its own width or an equal share of
        // what is left, whichever is less.
        std::stable_sort(shrinking.begin(), shrinking.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        // With 100 left and natural widths of 20, 50 and 60, the first takes 20 of its share of
        // 33.3, the second is held to 80 / 2 = 40 and the third gets the last 40. In this order,
        // what a narrow child leaves unused passes on to the wider ones.
        for (size_t k = 0; k < shrinking.size(); ++k) {
            const qreal share = std::max<qreal>(width - used, 0) / qreal(shrinking.size() - k);
            const auto [natural, i] = shrinking[k];
            widths[i] = std::clamp(natural, qreal(0), share);
            used += widths[i];
        }
        const qreal free = std::max<qreal>(width - used, 0);
        // With 120 free, flexes of 1 and 2 get 40 and 80. The division is by a sum the child
        // itself added to, so it is not by zero.
        for (size_t i = 0; i < row.children.size(); ++i) {
            const int flex = flexOf(row.children[i]);
            if (flex > 0)
                widths[i] = free * flex / flexSum;
        }
        return widths;
    }

    // Along a row a space's size is a width, but height() would report it as a height, and a wide
    // space would then make the row as tall as it is wide.
    qreal rowChildHeight(const PdfBlock &child, qreal width) {
        if (std::holds_alternative<PdfSpace>(child.content) || std::holds_alternative<PdfFlexGap>(child.content))
            return 0;
        return height(child, width);
    }

    // Here x is the edge at which the next child begins, and it moves left in a right-to-left row.
    // In such a row from 0 to 500, a first child 25 wide lies at 475 and a second one 4 wide at
    // 471.
    void drawRow(const PdfRow &row, const QRectF &rect, std::vector<PdfItem> &out) {
        const std::vector<qreal> widths = rowWidths(row, rect.width());
        const bool rightToLeft = row.direction == Qt::RightToLeft;
        qreal x = rightToLeft ? rect.right() : rect.left();
        for (size_t i = 0; i < row.children.size(); ++i) {
            const PdfBlock &child = row.children[i];
            const qreal w = widths[i];
            const qreal childLeft = rightToLeft ? x - w : x;
            x = rightToLeft ? x - w : x + w;
            const qreal h = rowChildHeight(child, w);
            qreal top = rect.top();
            // Without either flag a child stays at the top. It is drawn at its own height, so a
            // box shorter than the row is not stretched to it.
            if (row.crossAlignment & Qt::AlignVCenter)
                top += (rect.height() - h) / 2;
            else if (row.crossAlignment & Qt::AlignBottom)
                top += rect.height() - h;
            draw(child, QRectF(childLeft, top, w, h), out);
        }
    }

    // The widest of a column's heading, its entry in widestCells and its cells, each with padding
    // on both sides. An entry in widestCells counts like a cell whether or not a row holds that
    // text. The header, widestCells and the rows may all be shorter than the columns; a column
    // with nothing in it gets 0.
    std::vector<qreal> columnNaturalWidths(const PdfTable &table) {
        std::vector<qreal> widths(table.columns.size(), 0);
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (c < table.header.size())
                widths[c] = m_measure.naturalWidth(table.header[c], table.headerStyle, Qt::RightToLeft) +
                            2 * table.headerPadding;
            if (c < table.widestCells.size() && !table.widestCells[c].isEmpty())
                widths[c] = std::max(widths[c], m_measure.naturalWidth(table.widestCells[c], table.bodyStyle,
                                                                       table.columns[c].direction) +
                                                    2 * table.bodyPadding);
            for (const auto &row : table.rows) {
                if (c < row.size())
                    widths[c] = std::max(widths[c], m_measure.naturalWidth(row[c], table.bodyStyle, table.columns[c].direction) +
                                                        2 * table.bodyPadding);
            }
        }
        return widths;
    }

    // The table laid out at a width, worked out once per table and width.
    const TableLayout &layoutTable(const PdfTable &table, qreal width) {
        // The key is the table's address and the width in hundredths, so a table must neither move
        // nor change while this painter is in use. A std::map keeps references to its entries
        // valid when others are added, and callers hold the returned layout while they draw row
        // after row.
        const auto key = std::make_pair(&table, qRound64(width * 100));
        auto found = m_tables.find(key);
        if (found == m_tables.end())
            found = m_tables.emplace(key, computeTableLayout(table, width)).first;
        return found->second;
    }

    TableLayout computeTableLayout(const PdfTable &table, qreal width) {
        TableLayout layout;
        const size_t columns = table.columns.size();
        std::vector<qreal> widths = columnNaturalWidths(table);
        const auto filling = std::find_if(table.columns.begin(), table.columns.end(),
                                          [](const PdfTableColumn &column) { return column.fill; });
        // A filling column is assured a fifth of the table: at a width of 500 the fixed columns
        // may take 400 together.
        const qreal least = filling == table.columns.end() ? 0 : width / 5;
        qreal fixed = 0;
        for (size_t c = 0; c < columns; ++c)
            fixed += table.columns[c].fill ? 0 : widths[c];
        const qreal room = width - least;
        // Fixed columns of 300 and 200 beside a filling one, at a width of 500, have room for 400:
        // the scale is 0.8, they become 240 and 160, and the filling column gets 100. With no
        // filling column, 100 and 150 are scaled by 2 to 200 and 300.
        if (fixed > room || (filling == table.columns.end() && fixed > 0)) {
            // Too wide: every fixed column gives up the same share of its width.
            // Without a filling column the spare width is shared the same way.
            const qreal scale = fixed > 0 ? std::max<qreal>(room, 0) / fixed : 0;
            for (size_t c = 0; c < columns; ++c)
                if (!table.columns[c].fill)
                    widths[c] *= scale;
            // Brought in step with the scaled widths, because a filling column gets the width less
            // this sum.
            fixed = std::max<qreal>(room, 0);
        }
        for (size_t c = 0; c < columns; ++c)
            if (table.columns[c].fill)
                widths[c] = width - fixed;
        layout.widths = widths;

        // Breaks a cell to its column's width less the padding on both sides, the width
        // drawCells() gives its lines. The two must stay alike, or lines would overrun their
        // cells.
        auto cellLines = [&](const QString &text, const PdfTextStyle &style, size_t c, qreal padding,
                             Qt::LayoutDirection direction) {
            PdfText paragraph{text, style, table.columns[c].alignment, direction};
            return m_measure.lines(paragraph, widths[c] - 2 * padding);
        };
        const qreal headerLine = m_measure.lineHeight(table.headerStyle);
        size_t headerLineCount = 1;
        for (size_t c = 0; c < columns; ++c) {
            // A missing heading still gets an entry, so that the position in the list remains the
            // column's index.
            layout.headerLines.push_back(
                cellLines(c < table.header.size() ? table.header[c] : QString(), table.headerStyle, c,
                          table.headerPadding, Qt::RightToLeft));
            headerLineCount = std::max(headerLineCount, layout.headerLines.back().size());
        }
        // When the minimum height wins, the extra space falls below the text, as drawCells()
        // starts right after the top padding.
        layout.headerHeight =
            std::max(table.headerMinHeight, headerLine * qreal(headerLineCount) + 2 * table.headerPadding);

        const qreal bodyLine = m_measure.lineHeight(table.bodyStyle);
        layout.rowLines.reserve(table.rows.size());
        layout.rowHeights.reserve(table.rows.size());
        for (const auto &row : table.rows) {
            std::vector<std::vector<QString>> cells;
            size_t lineCount = 1;
            for (size_t c = 0; c < columns; ++c) {
                cells.push_back(cellLines(c < row.size() ? row[c] : QString(), table.bodyStyle, c, table.bodyPadding,
                                          table.columns[c].direction));
                lineCount = std::max(lineCount, cells.back().size());
            }
            layout.rowLines.push_back(std::move(cells));
            // The cell with the most lines sets the height: three lines of 15 with a padding of 4
            // make 45 + 8 = 53.
            layout.rowHeights.push_back(bodyLine * qreal(lineCount) + 2 * table.bodyPadding);
        }
        return layout;
    }

    // Columns run from left to right whatever the direction of their text, so the first one stands
    // at the left. The header flag picks the direction the lines were broken with: right to left
    // for headings, the column's own for body cells.
    void drawCells(const PdfTable &table, const TableLayout &layout, const std::vector<std::vector<QString>> &cells,
                   const PdfTextStyle &style, qreal padding, bool header, qreal left, qreal top,
                   std::vector<PdfItem> &out) {
        const qreal lineHeight = m_measure.lineHeight(style);
        qreal x = left;
        for (size_t c = 0; c < cells.size(); ++c) {
            const qreal w = layout.widths[c];
            qreal y = top + padding;
            for (const QString &line : cells[c]) {
                out.push_back(PdfItem{PdfTextItem{QRectF(x + padding, y, std::max<qreal>(w - 2 * padding, 0), lineHeight),
                                                  line, style, table.columns[c].alignment,
                                                  header ? Qt::RightToLeft : table.columns[c].direction, {}},
                                      std::nullopt});
                y += lineHeight;
            }
            x += w;
        }
    }

    void drawTableHeader(const PdfTable &table, const TableLayout &layout, qreal left, qreal top,
                         std::vector<PdfItem> &out) {
        qreal width = 0;
        for (qreal w : layout.widths)
            width += w;
        // The fill is added before the text so that it lies beneath it; an invalid colour means no
        // fill.
        if (table.headerFill.isValid())
            out.push_back(PdfItem{PdfFrameItem{QRectF(left, top, width, layout.headerHeight), table.headerFill,
                                               std::nullopt, PdfRadii::all(table.headerRadius)},
                                  std::nullopt});
        drawCells(table, layout, layout.headerLines, table.headerStyle, table.headerPadding, true, left, top, out);
    }

    void drawTableRow(const PdfTable &table, const TableLayout &layout, size_t row, qreal left, qreal top,
                      std::vector<PdfItem> &out) {
        // Stripes go by the row's index in the table and not by its place on the page, so a page
        // break does not shift them: rows 1, 3 and 5, counted from 0, are filled.
        if (row % 2 == 1 && table.stripeFill.isValid()) {
            qreal width = 0;
            for (qreal w : layout.widths)
                width += w;
            out.push_back(PdfItem{PdfFrameItem{QRectF(left, top, width, layout.rowHeights[row]), table.stripeFill,
                                               std::nullopt, PdfRadii{}},
                                  std::nullopt});
        }
        drawCells(table, layout, layout.rowLines[row], table.bodyStyle, table.bodyPadding, false, left, top, out);
    }

private:
    TextMeasure &m_measure;
    std::map<std::pair<const PdfTable *, qint64>, TableLayout> m_tables;
};

// The running body of the document: the current page, the position on it and
// the boxes and tables that are open at that position. A page break closes
// the open boxes' frames on the old page and opens them again (and repeats the
// open tables' headers) on the new one.
class BodyFlow {
public:
    // An open box or table as breakPage() sees it. bottomReserve is the height kept free for its
    // lower edge, close finishes its piece on the old page, and reopen starts the next piece on
    // the new one.
    struct Scope {
        qreal bottomReserve = 0;
        std::function<void()> close;
        std::function<void()> reopen;
    };

    // Starts with one page, so an empty body still yields a page. On a page 842 high with a margin
    // of 20 and a footer of 30, the body runs from 20 to 792.
    BodyFlow(const PdfMultiPage &document, qreal footerHeight, BlockPainter &painter)
        : m_document(document), m_painter(painter),
          m_bodyBottom(document.pageSize.height() - document.margin - footerHeight) {
        m_pages.emplace_back();
        y = document.margin;
    }

    // Where the next block goes on the current page, measured from the page's top edge. The
    // scopes' functions move it as well, by their insets and repeated headers.
    qreal y = 0;

    // Ask for it afresh after anything that may break the page: adding a page can move the others,
    // and the current one changes.
    PdfPage &page() { return m_pages.back(); }
    // Leaves the flow without its pages, so it comes last.
    std::vector<PdfPage> takePages() { return std::move(m_pages); }

    // Open boxes keep their lower padding and border free: two nested ones with bottom insets of 9
    // and 5 raise the end of the body by 14.
    qreal bottom() const {
        qreal reserve = 0;
        for (const Scope *scope : m_scopes)
            reserve += scope->bottomReserve;
        return m_bodyBottom - reserve;
    }

    bool fits(qreal h) const { return y + h <= bottom() + tolerance; }

    // Moves to a new page when `h` does not fit below what this page holds.
    void ensure(qreal h) {
        // A page on which no block was placed yet is kept even when `h` does not fit, since a new
        // one would offer no more room and blank pages would pile up. Spaces, the tops of boxes
        // and table headers do not count as placed.
        if (!fits(h) && m_placedSinceBreak)
            breakPage();
    }

    void breakPage() {
        // Checked before the page is added: with a limit of 40, page 40 can be filled and the need
        // for another one throws.
        if (int(m_pages.size()) >= m_document.pageLimit)
            throw PdfTooManyPages(m_document.pageLimit);
        // The innermost scope closes first, so its frame ends above the lower insets of the boxes
        // around it. Reopening goes from the outside in, which puts the outer frames first among
        // the new page's items, beneath the inner ones, and starts inner content below their top
        // insets.
        for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope)
            (*scope)->close();
        m_pages.emplace_back();
        y = m_document.margin;
        m_placedSinceBreak = false;
        for (Scope *scope : m_scopes)
            scope->reopen();
    }

    // The scope is borrowed and must live until the matching close(), which drops the one opened
    // last; the calls therefore have to nest.
    void open(Scope *scope) { m_scopes.push_back(scope); }
    void close() { m_scopes.pop_back(); }

    // Places a block that does not break; one taller than what a fresh page
    // offers is cut at the page's foot.
    void placeWhole(qreal h, const std::function<void(qreal top)> &draw) {
        // May start a new page, so the page's item count and y are read after it.
        ensure(h);
        const size_t first = page().items.size();
        const qreal top = y;
        draw(top);
        // Reached by a block too tall even for a page with nothing placed on it. One of 900 placed
        // at 20 with the bottom at 792 is clipped to a height of 772 and leaves y at 792, so the
        // next block of some height goes to a new page.
        if (!fits(h)) {
            const QRectF clip(0, top, m_document.pageSize.width(), std::max<qreal>(bottom() - top, 0));
            for (size_t i = first; i < page().items.size(); ++i)
                page().items[i].clip = clip;
            y = std::max(y, bottom());
        } else {
            y += h;
        }
        m_placedSinceBreak = true;
    }

    // Boxes and tables can be split over pages at the top level or inside a box. Everything else
    // stays in one piece, including a row with all it holds.
    void place(const PdfBlock &block, qreal x, qreal width) {
        if (const auto *box = std::get_if<PdfBox>(&block.content)) {
            placeBox(*box, x, width);
        } else if (const auto *table = std::get_if<PdfTable>(&block.content)) {
            placeTable(*table, x, width);
        } else if (const auto *space = std::get_if<PdfSpace>(&block.content)) {
            // A space does not start a new page; it is cut at the foot and the rest is dropped.
            // With the bottom at 792, a space of 30 at 780 ends at 792. A y already below the
            // bottom stays where it is.
            y = std::min(y + space->size, std::max(y, bottom()));
        } else {
            const qreal h = m_painter.height(block, width);
            placeWhole(h, [&](qreal top) { m_painter.draw(block, QRectF(x, top, width, h), page().items); });
        }
    }

private:
    // The height that must fit before a block starts on this page: its first
    // piece that cannot break.
    qreal leadHeight(const PdfBox &box, qreal width) {
        // The search follows first children inward: insets of 18 around a table with a header of
        // 24 and a first row of 20 ask for 62.
        const qreal insets = topInset(box) + bottomInset(box);
        return box.children.empty() ? insets : insets + leadHeight(box.children.front(), width - horizontalInset(box));
    }

    qreal leadHeight(const PdfBlock &block, qreal width) {
        if (const auto *box = std::get_if<PdfBox>(&block.content))
            return leadHeight(*box, width);
        if (const auto *table = std::get_if<PdfTable>(&block.content)) {
            const TableLayout &layout = m_painter.layoutTable(*table, width);
            return layout.headerHeight + (layout.rowHeights.empty() ? 0 : layout.rowHeights.front());
        }
        return m_painter.height(block, width);
    }

    // The lead height is checked before the frame is added, so a box does not open at the foot of
    // a page and then carry its first piece over to the next.
    void placeBox(const PdfBox &box, qreal x, qreal width) {
        ensure(leadHeight(box, width));
        size_t frame = 0;
        // Runs again after a page break, so a split box has one frame per page, each with its full
        // border, insets and radii. The frame starts with no height, and its index is taken anew
        // because it counts within the current page's items.
        auto start = [&] {
            frame = page().items.size();
            page().items.push_back(PdfItem{PdfFrameItem{QRectF(x, y, width, 0), box.fill, box.border, box.radii},
                                           std::nullopt});
            y += topInset(box);
        };
        // In a page break this runs before the new page is added, while the index in frame still
        // belongs to the current page.
        auto end = [&] {
            y += bottomInset(box);
            std::get<PdfFrameItem>(page().items[frame].content).rect.setBottom(y);
        };
        start();
        // The reserve matches what end() adds to y, so the lower edge still fits on the page when
        // the box closes.
        Scope scope{bottomInset(box), end, start};
        open(&scope);
        const qreal inner = width - horizontalInset(box);
        for (const PdfBlock &child : box.children)
            place(child, x + leftInset(box), inner);
        close();
        end();
    }

    void placeTable(const PdfTable &table, qreal x, qreal width) {
        const TableLayout &layout = m_painter.layoutTable(table, width);
        const qreal first = layout.rowHeights.empty() ? 0 : layout.rowHeights.front();
        // The header and the first row are asked for together, so the header is not left alone
        // below other content.
        ensure(layout.headerHeight + first);
        auto header = [&] {
            m_painter.drawTableHeader(table, layout, x, y, page().items);
            y += layout.headerHeight;
        };
        header();
        // Closing has nothing to finish, as rows are drawn complete. Reopening repeats the header
        // at the y of that moment, below the tops of any boxes around the table.
        Scope scope{0, [] {}, header};
        open(&scope);
        for (size_t i = 0; i < table.rows.size(); ++i)
            placeWhole(layout.rowHeights[i],
                       [&](qreal top) { m_painter.drawTableRow(table, layout, i, x, top, page().items); });
        close();
    }

    const PdfMultiPage &m_document;
    BlockPainter &m_painter;
    const qreal m_bodyBottom;
    std::vector<PdfPage> m_pages;
    // The outermost comes first. The scopes themselves are locals of placeBox() and placeTable().
    std::vector<Scope *> m_scopes;
    // Set by placeWhole() and cleared by breakPage(); ensure() relies on it to avoid blank pages.
    bool m_placedSinceBreak = false;
};

// The blocks' heights stacked in one column without page breaks, as the footer is laid out.
qreal columnHeight(BlockPainter &painter, const PdfBlocks &blocks, qreal width) {
    qreal sum = 0;
    for (const PdfBlock &block : blocks)
        sum += painter.height(block, width);
    return sum;
}

}  // namespace

namespace {

// How far in from the side a rounded corner of `radius` runs at `depth`
// from the top or bottom edge.
qreal cornerIndent(qreal radius, qreal depth) {
    // The outline is a quarter circle. With a radius of 10 and a depth of 2, rise is 8 and the
    // indent is 10 - sqrt(100 - 64) = 4. At the edge itself it is the whole radius, and from a
    // depth of one radius on it is 0.
    if (radius <= 0 || depth >= radius)
        return 0;
    const qreal rise = radius - std::max<qreal>(depth, 0);
    return radius - std::sqrt(std::max<qreal>(radius * radius - rise * rise, 0));
}

// A frame painted inside a rounded one, with a corner in that one's
// rounding, is rounded there too (the outer radius less the inset), so its
// fill never covers the outer frame's corner: a one-row table's row, the
// rows at a page break. A divider across such a frame near its top or
// bottom (one left at a page break) stops at the rounded outline.
void roundInnerCorners(PdfPage &page) {
    // The pointers lead into the page's items, so nothing may be added or removed while they are
    // in use.
    std::vector<PdfFrameItem *> frames;
    std::vector<PdfLineItem *> lines;
    for (PdfItem &item : page.items) {
        if (auto *frame = std::get_if<PdfFrameItem>(&item.content))
            frames.push_back(frame);
        else if (auto *line = std::get_if<PdfLineItem>(&item.content))
            lines.push_back(line);
    }
    // Items are in painting order, so a frame can lie over those before it. Going through them in
    // that order also passes the rounding inward: an inner frame rounded here has its new radii
    // when its own turn as the outer one comes.
    for (size_t i = 0; i < frames.size(); ++i) {
        const PdfFrameItem &outer = *frames[i];
        if (outer.radii.isZero())
            continue;
        const QRectF a = outer.rect;
        for (PdfLineItem *line : lines) {
            QLineF &l = line->line;
            // Lines that are not level or that reach outside the frame are left alone.
            if (qAbs(l.y1() - l.y2()) > tolerance || l.y1() < a.top() - tolerance || l.y1() > a.bottom() + tolerance ||
                std::min(l.x1(), l.x2()) < a.left() - tolerance || std::max(l.x1(), l.x2()) > a.right() + tolerance)
                continue;
            const qreal y = l.y1();
            const qreal half = line->width / 2;
            // Measured to the stroke's outer edges, where the rounding cuts in deepest, and not to
            // its middle.
            const qreal fromTop = y - half - a.top(), fromBottom = a.bottom() - (y + half);
            const qreal leftIndent = std::max(cornerIndent(outer.radii.topLeft, fromTop),
                                              cornerIndent(outer.radii.bottomLeft, fromBottom));
            const qreal rightIndent = std::max(cornerIndent(outer.radii.topRight, fromTop),
                                               cornerIndent(outer.radii.bottomRight, fromBottom));
            // The line keeps the direction it was given. If trimming leaves nothing, it shrinks to
            // a point.
            const bool forward = l.x1() <= l.x2();
            qreal left = std::min(l.x1(), l.x2()), right = std::max(l.x1(), l.x2());
            left = std::max(left, a.left() + leftIndent);
            right = std::min(right, a.right() - rightIndent);
            if (right < left)
                right = left;
            l = forward ? QLineF(left, y, right, y) : QLineF(right, y, left, y);
        }
        for (size_t j = i + 1; j < frames.size(); ++j) {
            PdfFrameItem &inner = *frames[j];
            const QRectF b = inner.rect;
            if (b.left() < a.left() - tolerance || b.top() < a.top() - tolerance ||
                b.right() > a.right() + tolerance || b.bottom() > a.bottom() + tolerance)
                continue;
            // Here dx and dy are the gaps between the two corners. With an outer radius of 10,
            // gaps of 1 and 4 give a radius of 6. A gap of 10 or more either way puts the corner
            // clear of the rounding and changes nothing, and a radius already larger is kept.
            const auto fit = [](qreal &radius, qreal outerRadius, qreal dx, qreal dy) {
                dx = std::max<qreal>(dx, 0);
                dy = std::max<qreal>(dy, 0);
                if (dx < outerRadius && dy < outerRadius)
                    radius = std::max(radius, outerRadius - std::max(dx, dy));
            };
            fit(inner.radii.topLeft, outer.radii.topLeft, b.left() - a.left(), b.top() - a.top());
            fit(inner.radii.topRight, outer.radii.topRight, a.right() - b.right(), b.top() - a.top());
            fit(inner.radii.bottomRight, outer.radii.bottomRight, a.right() - b.right(), a.bottom() - b.bottom());
            fit(inner.radii.bottomLeft, outer.radii.bottomLeft, b.left() - a.left(), a.bottom() - b.bottom());
        }
    }
}

}  // namespace

PdfBlock::PdfBlock(const PdfBlock &) = default;
PdfBlock::PdfBlock(PdfBlock &&) noexcept = default;
PdfBlock &PdfBlock::operator=(const PdfBlock &) = default;
PdfBlock &PdfBlock::operator=(PdfBlock &&) noexcept = default;
PdfBlock::~PdfBlock() = default;

PdfDocumentModel layoutPdfDocument(const PdfMultiPage &document) {
    TextMeasure measure(document.theme);
    const qreal width = document.pageSize.width() - 2 * document.margin;
    // A painter keeps the tables it laid out by address, so each set of
    // blocks gets a painter of its own.
    qreal footerHeight = 0;
    // The page count is not known yet, so a footer for page 1 of 1 stands in for all. Footers are
    // set upwards from the bottom margin, so one that grew taller with other numbers would reach
    // into the body.
    if (document.footer) {
        BlockPainter painter(measure);
        footerHeight = columnHeight(painter, document.footer(1, 1), width);
    }

    // First pass: the body, which settles the page count.
    PdfDocumentModel model{document.pageSize, {}};
    {
        BlockPainter painter(measure);
        BodyFlow flow(document, footerHeight, painter);
        if (document.body) {
            // Held here until the flow is done, because the painter finds its table layouts by the
            // addresses of the tables in it.
            const PdfBlocks body = document.body();
            for (const PdfBlock &block : body)
                flow.place(block, document.margin, width);
        }
        model.pages = flow.takePages();
    }

    // Second pass: every page's footer, now that the count is known.
    if (document.footer) {
        const int count = int(model.pages.size());
        for (int n = 1; n <= count; ++n) {
            BlockPainter painter(measure);
            const PdfBlocks footer = document.footer(n, count);
            // Measured again for this page, so that the last block ends on the bottom margin.
            qreal y = document.pageSize.height() - document.margin - columnHeight(painter, footer, width);
            for (const PdfBlock &block : footer) {
                const qreal h = painter.height(block, width);
                painter.draw(block, QRectF(document.margin, y, width, h), model.pages[size_t(n - 1)].items);
                y += h;
            }
        }
    }
    // Done last, when the frames have their final bottom edges and the footers are in place.
    for (PdfPage &page : model.pages)
        roundInnerCorners(page);
    return model;
}
