#pragma once

#include <QString>

// Latin digits 0-9 become the Persian digits U+06F0-U+06F9; every other
// character is kept.
QString toPersianDigits(const QString &text);

// Persian digits (U+06F0-U+06F9) and Arabic-Indic digits (U+0660-U+0669)
// become the Latin digit of the same value; every other character is kept.
QString toLatinDigits(const QString &text);
