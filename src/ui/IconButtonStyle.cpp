/*
 * Draws the label of a push button that has both an icon and a text as one centred group, with the
 * icon leading in either layout direction. Other elements, and buttons with only one of the two,
 * go to the base style.
 */
#include "ui/IconButtonStyle.h"

#include <QPainter>
#include <QStyleOptionButton>

void IconButtonStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const {
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButtonLabel || !button || button->icon.isNull() || button->text.isEmpty()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect area = button->rect;
    const bool enabled = button->state & State_Enabled;
    const QIcon::Mode mode =
        !enabled ? QIcon::Disabled : ((button->state & State_HasFocus) ? QIcon::Active : QIcon::Normal);
    const QIcon::State state = (button->state & State_On) ? QIcon::On : QIcon::Off;
    const QSize iconSize = button->iconSize.boundedTo(area.size());
    // The device's pixel ratio is passed so the icon stays sharp on high-density screens; layout
    // then uses the device-independent size.
    const QPixmap pixmap = button->icon.pixmap(iconSize, painter->device()->devicePixelRatio(), mode, state);
    const QSize shownIcon = (pixmap.deviceIndependentSize().toSize()).boundedTo(iconSize);
    const int spacing = 6;
    // Never negative: a button too narrow for icon and gap leaves the text no width.
    const int room = std::max(0, area.width() - shownIcon.width() - spacing);
    const QString text = button->fontMetrics.elidedText(button->text, Qt::ElideRight, room, Qt::TextShowMnemonic);
    const int textWidth = std::min(room, button->fontMetrics.horizontalAdvance(text));
    const int groupWidth = shownIcon.width() + spacing + textWidth;
    // Laid out left to right, then mirrored as a whole for a right-to-left
    // button: the icon always leads, the label follows it.
    const int left = area.x() + (area.width() - groupWidth) / 2;
    QRect iconRect(left, area.y() + (area.height() - shownIcon.height()) / 2, shownIcon.width(), shownIcon.height());
    // QRect::right() is the last pixel inside the icon, hence the + 1 before the gap.
    QRect textRect(iconRect.right() + 1 + spacing, area.y(), textWidth, area.height());
    iconRect = visualRect(button->direction, area, iconRect);
    textRect = visualRect(button->direction, area, textRect);
    painter->drawPixmap(iconRect, pixmap);
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    // Hides the mnemonic underline when the style asks for that; the "&" itself is not drawn in
    // either case.
    if (!proxy()->styleHint(SH_UnderlineShortcut, button, widget))
        flags |= Qt::TextHideMnemonic;
    proxy()->drawItemText(painter, textRect, flags, button->palette, enabled, text, QPalette::ButtonText);
}
