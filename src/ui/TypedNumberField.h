#pragma once

class QLineEdit;

// Price and quantity fields reformat their whole text after every edit by
// the user: Persian digits grouped by thousands (core/format/TypedNumber.h);
// a price field drops every ".", a quantity field keeps its fraction. The
// cursor keeps its place among the characters that are not ",".
void usePriceFormatting(QLineEdit *edit);
void useQuantityFormatting(QLineEdit *edit);
