#pragma once

#include <QColor>
#include <QWidget>

// A tappable area around other widgets (a row, a field, a tile): a click or,
// when it has the keyboard focus, Space or Enter emits tapped(). It shows a
// light highlight while pressed and a pointing-hand cursor.
class TapArea : public QWidget {
    Q_OBJECT
public:
    explicit TapArea(QWidget *parent = nullptr);

    void setHighlightColor(const QColor &color) { m_highlight = color; }
    void setHighlightRadius(double radius) { m_radius = radius; }
    void setBackground(const QColor &color);
    QColor background() const { return m_background; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor m_highlight;
    QColor m_background;
    double m_radius = 0;
    bool m_pressed = false;
};
