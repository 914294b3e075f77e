#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// One unit of a time (hours 0-23 or minutes 0-59): the value in large
// Persian digits between an up and a down button. The mouse wheel and the
// Up and Down keys step it too; it runs round at both ends.
class TimeUnitSpinner : public QWidget {
    Q_OBJECT
public:
    TimeUnitSpinner(int maximum, const QString &name, QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    void step(int by);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_maximum;
    int m_value = 0;
    int m_wheelRest = 0;
    QLabel *m_label;
    QToolButton *m_up;
    QToolButton *m_down;
};
