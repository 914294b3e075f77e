#pragma once

#include <QImage>
#include <QWidget>

class QVariantAnimation;

// The logo at the top of the sign-in forms. When first shown it fades in
// while it slides down from half its height above its place (1.2 s), and a
// golden shimmer sweeps over it every 3 s for as long as it shows.
class SignInLogo : public QWidget {
    Q_OBJECT
public:
    // `height`: the logo's height in logical pixels.
    explicit SignInLogo(int height, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // 0 before the entrance, 1 once the logo sits in its place.
    double entranceProgress() const { return m_entrance; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_height;
    QImage m_logo;
    QImage m_scaled;  // the logo at its drawn size
    double m_entrance = 0;
    double m_shimmer = 0;
    bool m_entered = false;
    QVariantAnimation *m_entranceAnimation;
    QVariantAnimation *m_shimmerAnimation;
};
