#pragma once

#include <QPlainTextEdit>

// A plain-text field of several lines with a typing limit (a description):
// `visibleLines` lines high, plain text only (a paste takes the text of what
// is pasted, never its formatting), Tab moves the focus on. The limit
// follows ui/TypingLimit.h: an edit by the user that would make the text
// longer than `limit` keeps only as much of what it inserts as fits (a
// pasted text is cut to the limit; a key typed at the limit does nothing),
// while setText keeps the program's text whole; a text already over the
// limit can be shortened but not lengthened. Lengths count UTF-16 units
// (QString::size), a line break is one. A limit of 0 or less: none.
//
// Set the text with setText, not setPlainText (which the limit would treat
// as typing). Any other insertion that goes over the limit (an input
// method's text, insertPlainText) is cut right after it.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    LimitedTextEdit(int visibleLines, int limit, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);
    int limit() const { return m_limit; }
    void setLimit(int limit) { m_limit = limit; }

protected:
    // A paste or drop is cut before it goes in, and a key typed at the
    // limit is refused, so the undo history keeps one step for each.
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The lines start at the start of the form's line.
    void alignToDirection();
    // Room left for an insertion in place of the selection.
    qsizetype room() const;
    void onContentsChange(int position, int removed, int added);
    void applyLimit();

    int m_limit;
    QString m_settled;     // the text before the change being checked
    int m_insertEnd = -1;  // where the last change's inserted text ends
    bool m_applying = false;
};
