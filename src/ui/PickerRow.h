#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;
class TextButton;

// One row of a form card that shows a picked value with a button to change
// it (the date and time rows of the transaction and invoice forms): a
// plain-text label, named for tests, and the text button at the row's end.
struct PickerRow {
    QLabel *label = nullptr;
    TextButton *button = nullptr;
};

PickerRow addPickerRow(QVBoxLayout *card, QWidget *parent, const QString &labelName, const QString &buttonText);
