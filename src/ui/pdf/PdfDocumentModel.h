#pragma once

#include "ui/pdf/PdfBlocks.h"

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <variant>
#include <vector>

// A laid-out document: pages of items at their final positions, in points
// from the top left corner of the page. Painting it is a plain walk over the
// items; tests read it without parsing PDF.

// A filled and/or bordered rectangle with rounded corners.
struct PdfFrameItem {
    QRectF rect;
    QColor fill;
    std::optional<PdfBorder> border;
    PdfRadii radii;
};

// One line of text, aligned within its rectangle.
struct PdfTextItem {
    QRectF rect;
    QString text;
    PdfTextStyle style;
    Qt::Alignment alignment = Qt::AlignRight;
    Qt::LayoutDirection direction = Qt::RightToLeft;
    QUrl link;
};

struct PdfImageItem {
    QRectF rect;
    QImage image;
};

struct PdfLineItem {
    QLineF line;
    qreal width = 0.5;
    QColor color = Qt::black;
};

struct PdfItem {
    std::variant<PdfFrameItem, PdfTextItem, PdfImageItem, PdfLineItem> content;
    // Set on the items of a block taller than a whole page: what lies outside
    // is not drawn.
    std::optional<QRectF> clip;
};

struct PdfPage {
    std::vector<PdfItem> items;
};

struct PdfDocumentModel {
    QSizeF pageSize;
    std::vector<PdfPage> pages;
};
