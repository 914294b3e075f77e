#pragma once

#include <QWidget>

class QVariantAnimation;

// An on/off switch drawn as a rounded track with a round thumb. It does
// not change by itself: a tap or Space reports toggleRequested with the
// value asked for, and the owner decides by calling setChecked.
class ToggleSwitch : public QWidget {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    // Draws the whole switch at `scale` times its size (1 by default).
    void setScale(double scale);

    QSize sizeHint() const override;

Q_SIGNALS:
    void toggleRequested(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_checked = false;
    double m_scale = 1.0;
};
