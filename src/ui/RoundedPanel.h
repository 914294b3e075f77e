#pragma once

#include <QColor>
#include <QWidget>

// A plain surface with rounded corners: the box of a dialog, a sheet or a
// card. Children are laid out on it by the caller's layout.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    enum Corner { TopCorners = 0x1, BottomCorners = 0x2, AllCorners = 0x3 };

    explicit RoundedPanel(QWidget *parent = nullptr);

    void setBackground(const QColor &color);
    QColor background() const { return m_background; }
    void setRadius(double radius, int corners = AllCorners);
    double radius() const { return m_radius; }
    // A border of `width` logical pixels (0: none).
    void setBorder(const QColor &color, double width);
    // Space between the widget's edge and the painted surface (the surface
    // is drawn inside it).
    void setSurfaceMargins(const QMargins &margins);

    // The outline of the surface, for clipping what is painted on it.
    QPainterPath surfacePath() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QColor m_border;
    double m_borderWidth = 0;
    double m_radius = 0;
    int m_corners = AllCorners;
    QMargins m_surfaceMargins;
};
