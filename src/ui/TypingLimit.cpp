#include "ui/TypingLimit.h"

#include <QLineEdit>

bool cutInsertedToLimit(const QString &before, QString &input, int &position, int limit) {
    const qsizetype cap = std::max<qsizetype>(limit, before.size());
    if (input.size() <= cap)
        return true;
    const qsizetype cursor = std::clamp<qsizetype>(position, 0, input.size());
    // What follows the cursor came from `before`; the inserted piece starts
    // where `input` first differs from `before`.
    const qsizetype tail = input.size() - cursor;
    const qsizetype headLimit = std::min(cursor, std::max<qsizetype>(0, before.size() - tail));
    qsizetype start = 0;
    while (start < headLimit && input.at(start) == before.at(start))
        ++start;
    const qsizetype inserted = cursor - start;
    qsizetype kept = std::max<qsizetype>(0, inserted - (input.size() - cap));
    if (kept > 0 && input.at(start + kept - 1).isHighSurrogate())
        --kept;
    input.remove(start + kept, inserted - kept);
    position = int(start + kept);
    return kept > 0;
}

TypingLimit::TypingLimit(QLineEdit *edit, int limit)
    : QValidator(edit), m_edit(edit), m_limit(limit), m_settled(edit->text()) {
    // Changes are announced after the validator took them, so this is the
    // text before the next edit.
    connect(edit, &QLineEdit::textChanged, this, [this] { m_settled = m_edit->text(); });
}

QValidator::State TypingLimit::validate(QString &input, int &position) const {
    // setText leaves the field unmodified while it checks the new text: the
    // program's text is kept whole. An edit by the user marks it modified.
    if (!m_edit->isModified())
        return Acceptable;
    return cutInsertedToLimit(m_settled, input, position, m_limit) ? Acceptable : Invalid;
}

void setTypingLimit(QLineEdit *edit, int limit) {
    const QValidator *old = edit->validator();
    edit->setMaxLength(32767);
    edit->setValidator(limit > 0 ? new TypingLimit(edit, limit) : nullptr);
    if (qobject_cast<const TypingLimit *>(old))
        delete old;
}
