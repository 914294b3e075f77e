#pragma once

#include <QWidget>
#include <vector>

class QVariantAnimation;

// The field for the verification code: a row of square cells (50 × 50,
// radius 12, a black border of 2, the cell that takes the next digit
// bordered in navy while the field has the focus), laid out left to right
// whatever the text direction, spread with equal space between them. It
// takes digits only (Latin, Persian or Arabic-Indic, kept as typed); each
// digit fades into its cell. Backspace removes the last digit.
class CodeEntryField : public QWidget {
    Q_OBJECT
public:
    explicit CodeEntryField(int length = 4, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Keeps the digits of `text`, at most length() of them. Does not emit
    // completed().
    void setText(const QString &text);
    int length() const { return m_length; }
    // The cell that takes the next digit while the field has the focus, or -1.
    int focusedCell() const;
    // The rectangle of a cell, in the field's coordinates.
    QRect cellRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    static bool isDigit(QChar c);

Q_SIGNALS:
    void textChanged(const QString &text);
    // The user typed the digit that fills the last cell.
    void completed(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Appends the digits of `typed` that fit; true when any was taken.
    bool typeDigits(const QString &typed);
    void fadeIn(int index);

    int m_length;
    QString m_text;
    std::vector<double> m_opacity;
    std::vector<QVariantAnimation *> m_fades;
};
