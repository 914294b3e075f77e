#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// The platform-style activity spinner: twelve spokes around a centre whose
// brightness runs round, radius 12 by default.
class ActivitySpinner : public QWidget {
    Q_OBJECT
public:
    explicit ActivitySpinner(QWidget *parent = nullptr, double radius = 12);

    void setColor(const QColor &color);
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_radius;
    QColor m_color;
    int m_step = 0;
    QTimer *m_timer;
};
