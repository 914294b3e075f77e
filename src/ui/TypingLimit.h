#pragma once

#include <QValidator>

class QLineEdit;

// A length limit for typing only: an edit by the user that would make the
// text longer than `limit` is refused, while text the program puts in (a
// stored name, a reformatted number) is kept whole, and a text already over
// the limit can still be shortened.
class TypingLimit : public QValidator {
    Q_OBJECT
public:
    TypingLimit(QLineEdit *edit, int limit);

    State validate(QString &input, int &position) const override;

private:
    QLineEdit *m_edit;
    int m_limit;
};

// Installs a TypingLimit on `edit` (in place of QLineEdit's own maximum,
// which also cuts text set by the program).
void setTypingLimit(QLineEdit *edit, int limit);
