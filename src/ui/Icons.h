#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

// The program draws every icon with the bundled "Material Icons" font.
//
// The screens name their icons by code points of two icon families that
// the program does not ship: the toolkit's standard set (`IconFont::standard`)
// and the platform-style set (`IconFont::platform`). One table in Icons.cpp
// maps each of those code points to a Material sign of the same meaning, so
// a page asks for the code point it was given:
//
//     deleteButton->setIcon(icon(IconFont::platform, 62660));
//
// Icons without such a code point (menu, search, add, ...) are asked for by
// their Material glyph, e.g. `materialIcon(0xe8b6)` for "search" (the names
// and glyphs are those of the Material Icons font).
enum class IconFont { standard, platform };

// The Material glyph standing for a code point of the given family. A code
// point missing from the table gives a neutral sign (and a warning in the
// log).
char16_t iconGlyph(IconFont font, int codePoint);
// True when the table knows the code point.
bool hasIconGlyph(IconFont font, int codePoint);

// A sign as an icon that draws itself crisply at every size; disabled icons
// are drawn faded. The default colour is the theme's text colour.
QIcon icon(IconFont font, int codePoint, const QColor &color = QColor());
QIcon materialIcon(char16_t glyph, const QColor &color = QColor());

// A sign as a pixmap of `size` × `size` logical pixels, drawn for the
// screen's pixel ratio.
QPixmap iconPixmap(IconFont font, int codePoint, int size, const QColor &color = QColor());
QPixmap materialPixmap(char16_t glyph, int size, const QColor &color = QColor());

// The Material Icons font at a pixel size (for painting a glyph directly).
QFont materialIconFont(int pixelSize);
