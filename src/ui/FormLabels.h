#pragma once

#include "ui/AppTheme.h"

#include <QColor>
#include <QString>

class QFont;
class QFrame;
class QLabel;
class QWidget;

// The labels and dividers of forms, sheets and cards.
//
// Every label is plain text (Qt::PlainText: a name or a description never
// turns into markup). A label without wrapping follows the layout direction
// as QLabel does (right to left in the program); a wrapping one is also
// aligned to the leading edge (the right, in the program) and the top.

enum class LabelWrap { none, words };

// A label in the application font.
QLabel *plainLabel(const QString &text, QWidget *parent);
// A label in `font`; a valid `colour` is its text colour (else the
// palette's).
QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent, const QColor &colour = QColor(),
                   LabelWrap wrap = LabelWrap::none);
// A label in a text style of the theme: its font and colour.
QLabel *plainLabel(const QString &text, TextStyle style, QWidget *parent, LabelWrap wrap = LabelWrap::none);

// A horizontal divider line, 1 px, in the theme's outlineVariant colour.
QFrame *divider(QWidget *parent);
