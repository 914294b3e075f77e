/*
 * Paints one menu row over TapArea, which supplies the tap signal and the press highlight.
 * Selection is just a flag that picks the indicator and the sign; setting it repaints the row and
 * reports nothing, so the drawer can mark entries freely.
 */
#include "home/HomeDrawerEntry.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"

#include <QPainter>

namespace {
constexpr int entryHeight = 56;
constexpr int iconInset = 16;       // between the indicator's edge and the sign
constexpr int iconSize = 24;
}  // namespace

HomeDrawerEntry::HomeDrawerEntry(const QString &title, char16_t icon, char16_t selectedIcon, QWidget *parent)
    : TapArea(parent), m_title(title), m_icon(icon), m_selectedIcon(selectedIcon) {
    setObjectName(QStringLiteral("homeDrawerEntry"));
    // The title is painted, not held by a label, so screen readers need it here.
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(entryHeight);
    // The press highlight follows the indicator's shape.
    setHighlightRadius(appTheme().drawerIndicatorRadius);
}

void HomeDrawerEntry::setSelected(bool selected) {
    m_selected = selected;
    update();
}

QSize HomeDrawerEntry::sizeHint() const {
    return {280, entryHeight};
}

void HomeDrawerEntry::paintEvent(QPaintEvent *event) {
    const AppTheme &theme = appTheme();
    {
        // This painter lives in its own block so that it has ended before TapArea::paintEvent()
        // runs: a widget can have only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF indicator(rect());
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.drawerIndicator);
            painter.drawRoundedRect(indicator, theme.drawerIndicatorRadius, theme.drawerIndicatorRadius);
        }
        const bool rtl = isRightToLeft();
        const int iconX = rtl ? width() - iconInset - iconSize : iconInset;
        const QRect iconRect(iconX, (height() - iconSize) / 2, iconSize, iconSize);
        painter.drawPixmap(iconRect, materialPixmap(m_selected ? m_selectedIcon : m_icon, iconSize, theme.text));

        painter.setFont(theme.fontOf(14, 700));
        painter.setPen(theme.text);
        const int textStart = iconInset + iconSize + 12;
        // At width 280 the text starts at 52 and is 212 wide. Mirrored, it spans 16 to 228 and the
        // sign starts at 240, which keeps the same gap of 12.
        const int textWidth = width() - textStart - iconInset;
        const QRect textRect = rtl ? QRect(iconInset, 0, textWidth, height()) : QRect(textStart, 0, textWidth, height());
        // Measured with the painter's current font, so it must come after setFont().
        const QString text = painter.fontMetrics().elidedText(m_title, Qt::ElideRight, textRect.width());
        // Leading alignment: the right edge in a right-to-left layout.
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading, text);
    }
    TapArea::paintEvent(event);
}
