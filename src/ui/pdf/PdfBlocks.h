#pragma once

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <optional>
#include <variant>
#include <vector>

// The building blocks of a PDF document, as the body and footer builders
// return them. Sizes are in points (1/72 inch). Alignments are absolute
// (left, centre, right), whatever the direction of the text.

struct PdfTextStyle {
    bool bold = false;
    qreal size = 12;
    QColor color = Qt::black;
};

struct PdfBorder {
    qreal width = 0.5;
    QColor color = Qt::black;
};

struct PdfRadii {
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomRight = 0;
    qreal bottomLeft = 0;

    static PdfRadii all(qreal r) { return {r, r, r, r}; }
    static PdfRadii leftSide(qreal r) { return {r, 0, 0, r}; }
    static PdfRadii rightSide(qreal r) { return {0, r, r, 0}; }
    static PdfRadii topSide(qreal r) { return {r, r, 0, 0}; }
    static PdfRadii bottomSide(qreal r) { return {0, 0, r, r}; }
    bool isZero() const { return topLeft == 0 && topRight == 0 && bottomRight == 0 && bottomLeft == 0; }
    friend bool operator==(const PdfRadii &, const PdfRadii &) = default;
};

// A paragraph. It wraps at word boundaries (a word longer than the width
// anywhere), or stays on one line cut off with an ellipsis. With a line limit,
// a paragraph that needs more lines keeps that many, the last cut off with an
// ellipsis. With a link it is a link annotation pointing at it.
struct PdfText {
    QString text;
    PdfTextStyle style{};
    Qt::Alignment alignment = Qt::AlignRight;
    Qt::LayoutDirection direction = Qt::RightToLeft;
    bool singleLine = false;
    QUrl link{};
    int maxLines = 0;  // 0: no limit
};

// Empty space: a height in a column, a width in a row.
struct PdfSpace {
    qreal size = 0;
};

// Takes the free width of a row (shared by flex weight with other flexible
// children).
struct PdfFlexGap {};

// A horizontal line across the width, less the indent on both sides.
struct PdfDivider {
    qreal thickness = 0.5;
    QColor color = Qt::black;
    qreal indent = 0;
};

// An image drawn to cover `size`: scaled to fill it, centred and cut.
struct PdfImage {
    QImage image;
    QSizeF size;
};

struct PdfBlock;
using PdfBlocks = std::vector<PdfBlock>;

// A column of blocks with an optional fill, border and rounded corners. In a
// column it takes the whole width; in a row, the width of its content unless
// it is flexible. A box that runs over a page break is drawn as one framed
// piece on each page.
struct PdfBox {
    PdfBlocks children;
    QColor fill;  // invalid: none
    std::optional<PdfBorder> border;
    PdfRadii radii;
    QMarginsF padding;
};

// Blocks side by side, the first at the start of the line (the right side in a
// right-to-left row). A row never breaks over pages.
struct PdfRow {
    PdfBlocks children;
    Qt::LayoutDirection direction = Qt::RightToLeft;
    Qt::Alignment crossAlignment = Qt::AlignVCenter;  // top, centre or bottom
};

struct PdfTableColumn {
    Qt::Alignment alignment = Qt::AlignRight;
    // Takes the width the other columns leave (they get the width of their
    // widest cell). At most one column fills.
    bool fill = false;
    // The direction of the body cells; header cells are right to left.
    Qt::LayoutDirection direction = Qt::RightToLeft;
};

// A table of text cells; columns are given from the left. Rows never break;
// the header row is repeated at the top of every page the table runs onto.
struct PdfTable {
    std::vector<PdfTableColumn> columns;
    std::vector<QString> header;
    // Per column, a text as wide as the widest body cell it takes (a date,
    // an amount): the column is at least that wide with any rows, or none,
    // so its header keeps its place. Empty: no such text.
    std::vector<QString> widestCells;
    std::vector<std::vector<QString>> rows;
    PdfTextStyle headerStyle;
    qreal headerPadding = 8;
    qreal headerMinHeight = 0;
    QColor headerFill;
    qreal headerRadius = 0;
    PdfTextStyle bodyStyle;
    qreal bodyPadding = 5;
    QColor stripeFill;  // the fill of every second body row (the second, fourth, ...)
};

struct PdfBlock {
    std::variant<PdfText, PdfSpace, PdfFlexGap, PdfDivider, PdfImage, PdfBox, PdfRow, PdfTable> content;
    // The share of a row's free width; 0 keeps the block at its own width. A
    // flexible gap counts as 1 when left at 0.
    int flex = 0;
    // A block of a row at its own width that gives up width when the row is
    // too narrow: the blocks that shrink share what the row's other blocks at
    // their own width leave, in equal shares, each at most its own width (what
    // a narrow one does not use goes to the others). Their text wraps in it.
    bool shrinks = false;

    PdfBlock(PdfText text, int flexWeight = 0) : content(std::move(text)), flex(flexWeight) {}
    PdfBlock(PdfSpace space) : content(space) {}
    PdfBlock(PdfFlexGap gap, int flexWeight = 1) : content(gap), flex(flexWeight) {}
    PdfBlock(PdfDivider divider) : content(divider) {}
    PdfBlock(PdfImage image) : content(std::move(image)) {}
    PdfBlock(PdfBox box, int flexWeight = 0) : content(std::move(box)), flex(flexWeight) {}
    PdfBlock(PdfRow row, int flexWeight = 0) : content(std::move(row)), flex(flexWeight) {}
    PdfBlock(PdfTable table) : content(std::move(table)) {}
    // Out of line: GCC 12 inlines the variant's destruction into a vector's
    // growth and warns of an array bound it cannot have (-Warray-bounds).
    PdfBlock(const PdfBlock &);
    PdfBlock(PdfBlock &&) noexcept;
    PdfBlock &operator=(const PdfBlock &);
    PdfBlock &operator=(PdfBlock &&) noexcept;
    ~PdfBlock();
};
