#include "ui/TypedNumberField.h"

#include "core/format/TypedNumber.h"

#include <QLineEdit>

namespace {

// The number of characters after `position` that are not ",".
int charactersAfter(const QString &text, int position) {
    int count = 0;
    for (int i = position; i < text.size(); ++i)
        if (text[i] != QLatin1Char(','))
            ++count;
    return count;
}

// The cursor position that leaves `after` characters other than "," behind it.
int positionBefore(const QString &text, int after) {
    int position = int(text.size());
    while (position > 0 && after > 0) {
        --position;
        if (text[position] != QLatin1Char(','))
            --after;
    }
    return position;
}

void useFormatting(QLineEdit *edit, QString (*format)(const QString &)) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, format](const QString &typed) {
        const QString shown = format(typed);
        if (shown == typed)
            return;
        // Characters dropped by the format (a "." of a price) behind the
        // cursor count as gone.
        const int after = std::min(charactersAfter(typed, edit->cursorPosition()), charactersAfter(shown, 0));
        edit->setText(shown);
        edit->setCursorPosition(positionBefore(shown, after));
    });
}

}  // namespace

void usePriceFormatting(QLineEdit *edit) {
    useFormatting(edit, &formatTypedPrice);
}

void useQuantityFormatting(QLineEdit *edit) {
    useFormatting(edit, &formatTypedQuantity);
}
