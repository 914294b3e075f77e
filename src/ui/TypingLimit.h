#pragma once

#include <QValidator>

class QLineEdit;

// A length limit for typing only: an edit by the user that would make the
// text longer than `limit` keeps only as much of what it inserts as fits (a
// pasted text is cut to the limit, a key typed at the limit does nothing),
// while text the program puts in (setText: a stored name, a reformatted
// number) is kept whole, and a text already over the limit can still be
// shortened but not lengthened. Lengths count UTF-16 units, as
// QString::size; a cut never splits a surrogate pair.
class TypingLimit : public QValidator {
    Q_OBJECT
public:
    TypingLimit(QLineEdit *edit, int limit);

    int limit() const { return m_limit; }
    State validate(QString &input, int &position) const override;

private:
    QLineEdit *m_edit;
    int m_limit;
    QString m_settled;  // the text before the edit being checked
};

// Installs a TypingLimit on `edit` (in place of QLineEdit's own maximum,
// which also cuts text set by the program); a limit of 0 or less removes it.
void setTypingLimit(QLineEdit *edit, int limit);

// `input` after an edit of `before` that left the cursor at `position`, with
// the inserted piece (the characters just before the cursor that `before`
// did not have there) cut so the text is no longer than `limit`, or than
// `before` when that was longer already; `position` follows the cut.
// Returns false when nothing of the inserted piece fits (it is then all
// cut). Used by the single-line and the multi-line limits alike.
bool cutInsertedToLimit(const QString &before, QString &input, int &position, int limit);
