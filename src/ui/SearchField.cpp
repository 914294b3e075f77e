/*
 * Styles a QLineEdit from the theme, with a search icon in front and Qt's own clear button given a
 * matching icon. The constructor sets this up once; changeEvent() realigns the text when the
 * layout direction flips.
 */
#include "ui/SearchField.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"

#include <QAction>
#include <QEvent>

namespace {
constexpr char16_t searchGlyph = 0xe8b6;  // search
constexpr char16_t clearGlyph = 0xe5c9;   // cancel
}  // namespace

SearchField::SearchField(const QString &hint, QWidget *parent) : QLineEdit(parent) {
    const AppTheme &theme = appTheme();
    setPlaceholderText(hint);
    setFont(theme.font(TextStyle::bodyLarge));
    setMinimumHeight(40);
    addAction(materialIcon(searchGlyph, theme.onSurfaceVariant), QLineEdit::LeadingPosition);
    setClearButtonEnabled(true);
    // Qt adds this action when the clear button is enabled, so the lookup has to follow that call.
    // If nothing is found, Qt's own icon stays.
    if (QAction *clear = clearAction())
        clear->setIcon(materialIcon(clearGlyph, theme.onSurfaceVariant));
    setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 10px; padding: 4px 6px;"
                                 " color: %2; }")
                      .arg(styleSheetColor(argb(0x1F767680)), styleSheetColor(theme.text)));
    alignToDirection();
}

void SearchField::changeEvent(QEvent *event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        alignToDirection();
}

// AlignAbsolute keeps Qt from mirroring left and right in a right-to-left layout.
void SearchField::alignToDirection() {
    // The text starts where the line does (the right in a right-to-left
    // form), also when it reads left to right, such as digits or a Latin
    // name.
    setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                 (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

QAction *SearchField::clearAction() const {
    // The name is internal to Qt, not public API; if it changed, this method would return null.
    for (QAction *action : actions())
        if (action->objectName() == QLatin1String("_q_qlineeditclearaction"))
            return action;
    return findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
}
