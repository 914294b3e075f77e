#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QVariantAnimation;

// The outlined single-line text field of the theme: a rounded outline
// (radius 12; black 1 px, navy 2 px while focused), a label that rests in
// the field and floats onto the outline when the field has focus or text,
// and a hint shown while the label floats over an empty field. A length
// limit stops typing (no counter is shown) but never cuts a text the program
// sets; a pasted text is cut to it. The text is plain text.
//
// The inner QLineEdit is reachable for echo mode and signals (the length
// limit is its validator).
class OutlinedTextField : public QWidget {
    Q_OBJECT
public:
    explicit OutlinedTextField(const QString &label = QString(), const QString &hint = QString(),
                               QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    void setLabel(const QString &label);
    QString label() const { return m_label; }
    void setHint(const QString &hint);
    QString hint() const { return m_hint; }
    // Typing stops at this many characters (0: no limit); a pasted text is
    // cut to fit (ui/TypingLimit.h). A text set by the program is kept
    // whole, also when it is longer.
    void setMaxLength(int length);
    // A unit shown at the end of the field ("تومان", a commodity's unit);
    // empty: none.
    void setSuffix(const QString &suffix);
    QString suffix() const;

    // True while the label sits on the outline.
    bool isLabelFloating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateFloat(bool animate);
    void layoutEdit();
    void alignText();
    QFont restingFont() const;
    QFont floatingFont() const;
    int topInset() const;

    QLineEdit *m_edit;
    QLabel *m_suffix = nullptr;
    QString m_label;
    QString m_hint;
    double m_float = 0;  // 0: resting in the field, 1: on the outline
    QVariantAnimation *m_animation;
};
