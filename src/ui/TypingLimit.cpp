#include "ui/TypingLimit.h"

#include <QLineEdit>

TypingLimit::TypingLimit(QLineEdit *edit, int limit) : QValidator(edit), m_edit(edit), m_limit(limit) {}

QValidator::State TypingLimit::validate(QString &input, int &) const {
    // The line edit asks before it takes the edit, so its text is the one
    // before the edit.
    const bool grows = input.size() > m_edit->text().size();
    return grows && input.size() > m_limit ? Invalid : Acceptable;
}

void setTypingLimit(QLineEdit *edit, int limit) {
    edit->setMaxLength(32767);
    edit->setValidator(new TypingLimit(edit, limit));
}
