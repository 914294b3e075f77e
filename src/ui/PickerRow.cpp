/*
 * Builds a label and a button side by side and appends them to a card's layout.
 */
#include "ui/PickerRow.h"

#include "ui/FormLabels.h"
#include "ui/TextButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PickerRow addPickerRow(QVBoxLayout *card, QWidget *parent, const QString &labelName, const QString &buttonText) {
    PickerRow row;
    row.label = plainLabel(QString(), parent);
    row.label->setObjectName(labelName);
    row.button = new TextButton(buttonText, parent);
    auto *layout = new QHBoxLayout();
    // Stretch 1 against 0 gives the label the spare width.
    layout->addWidget(row.label, 1);
    layout->addWidget(row.button, 0);
    card->addLayout(layout);
    return row;
}
