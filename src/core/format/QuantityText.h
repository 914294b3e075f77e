#pragma once

#include <QString>

// Texts of stock quantities (real numbers in a commodity's unit).

// The shortest decimal text that reads back as the same value, always with
// a fractional part: 12.0, 2.5, -3.0. The form in which a quantity is sent
// in a multipart form and searched.
QString quantityText(double quantity);

// A quantity as the lists show it: its magnitude (the sign is shown by a
// colour or a word), without a ".0" end, in Persian digits, grouped by
// thousands: 1500.0 shows ۱,۵۰۰; -2.5 shows ۲.۵.
QString quantityShown(double quantity);
