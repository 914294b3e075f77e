/*
 * Keeps typed and pasted text within a length limit while leaving text set by the program whole.
 * Key presses and pastes are checked against the free room before they reach the base class.
 * Whatever gets in another way is cut afterwards: onContentsChange notes where the insertion
 * ended, then applyLimit compares the text with the last settled one and removes the excess.
 */
#include "ui/LimitedTextEdit.h"

#include "ui/TypingLimit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

// A limit of 0 or less means no limit. The document's contentsChange comes before the editor's
// textChanged, so applyLimit finds the insertion end already recorded.
LimitedTextEdit::LimitedTextEdit(int visibleLines, int limit, QWidget *parent)
    : QPlainTextEdit(parent), m_limit(limit) {
    setTabChangesFocus(true);
    // The forms' height: the lines and the padding of the theme's style.
    setFixedHeight(fontMetrics().lineSpacing() * std::max(1, visibleLines) + 16);
    connect(document(), &QTextDocument::contentsChange, this, &LimitedTextEdit::onContentsChange);
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::applyLimit);
    alignToDirection();
}

void LimitedTextEdit::changeEvent(QEvent *event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        alignToDirection();
}

void LimitedTextEdit::alignToDirection() {
    // A plain text edit places every line at the left unless told: the
    // lines start where the form's lines do (the right in a right-to-left
    // form).
    QTextOption option = document()->defaultTextOption();
    // AlignAbsolute keeps Qt from swapping left and right again in a right-to-left layout.
    option.setAlignment(Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    document()->setDefaultTextOption(option);
}

// The flag keeps both change handlers quiet, so text over the limit is not cut. It becomes the
// settled text against which later edits are measured.
void LimitedTextEdit::setText(const QString &text) {
    m_applying = true;
    setPlainText(text);
    m_applying = false;
    m_settled = toPlainText();
    m_insertEnd = -1;
}

// Selected characters count as free because the input replaces them. With a limit of 10, a length
// of 8 and 3 selected, the room is 10 - 5 = 5. If the text is already 12 long, 2 selected
// characters can be replaced by 2 but not by more.
qsizetype LimitedTextEdit::room() const {
    const qsizetype length = toPlainText().size();
    const QTextCursor cursor = textCursor();
    const qsizetype kept = length - (cursor.selectionEnd() - cursor.selectionStart());
    return std::max<qsizetype>(m_limit, length) - kept;
}

void LimitedTextEdit::insertFromMimeData(const QMimeData *source) {
    if (!source || m_limit <= 0) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    const qsizetype fits = std::max<qsizetype>(0, room());
    if (text.size() > fits) {
        text.truncate(fits);
        // A cut between the halves of a surrogate pair would leave half a character, so the lone
        // first half goes too.
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    if (text.isEmpty())
        return;
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
}

void LimitedTextEdit::keyPressEvent(QKeyEvent *event) {
    const bool lineBreak = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const QString typed = lineBreak ? QStringLiteral("\n") : event->text();
    const bool printable = !typed.isEmpty() && (lineBreak || typed.at(0).isPrint()) &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (m_limit > 0 && printable && typed.size() > room()) {
        // Accepting the refused key keeps it from being passed on to the parent widget.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::onContentsChange(int position, int, int added) {
    if (!m_applying)
        m_insertEnd = position + added;
}

void LimitedTextEdit::applyLimit() {
    if (m_applying)
        return;
    QString text = toPlainText();
    // Text that is over the limit but no longer than before is accepted, so an overlong text can
    // still be shortened step by step.
    if (m_limit > 0 && text.size() > m_limit && text.size() > m_settled.size() && m_insertEnd >= 0) {
        int position = std::min(m_insertEnd, int(text.size()));
        const qsizetype typedSize = text.size();
        cutInsertedToLimit(m_settled, text, position, m_limit);
        // Cut what does not fit within the same undo step as the edit.
        m_applying = true;
        QTextCursor cursor(document());
        cursor.joinPreviousEditBlock();
        cursor.setPosition(position);
        // The removed run starts at the position left by the cut: if 12 characters became 10, the
        // 2 after it are deleted. The flag is set meanwhile because this deletion fires the change
        // signals again.
        cursor.setPosition(position + int(typedSize - text.size()), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
        m_applying = false;
        // The deletion used a separate cursor, so the visible caret is placed at the cut
        // explicitly.
        QTextCursor shown = textCursor();
        shown.setPosition(position);
        setTextCursor(shown);
        text = toPlainText();
    }
    m_settled = text;
    m_insertEnd = -1;
}
