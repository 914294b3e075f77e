/*
 * Regroups a money field while the user types, by writing the grouped text back on each change.
 */
#include "banks/MoneyFieldFormat.h"

#include "banks/BankInput.h"
#include "ui/OutlinedTextField.h"

#include <QLineEdit>

void keepMoneyFieldGrouped(OutlinedTextField *field, bool dropDots) {
    QLineEdit *edit = field->lineEdit();
    QObject::connect(edit, &QLineEdit::textChanged, field, [edit, dropDots](const QString &text) {
        const QString grouped = bankinput::regroupTyped(text, dropDots);
        // setText() emits textChanged again; this comparison ends the round once regrouping alters
        // nothing.
        if (grouped != text)
            edit->setText(grouped);  // changes once more, to a text that stays
    });
}
