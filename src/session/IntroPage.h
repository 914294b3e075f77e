#pragma once

#include "ui/Page.h"

#include <QImage>
#include <vector>

class GlowingNextButton;
class QVariantAnimation;
struct IntroSlide;

// The intro of a first start: three slides, laid out left to right, each
// filling the screen with its colour, picture, heading and text. The next
// slide's colour grows out of a circle around the "next" button (1.5 s);
// a swipe to the left also goes on, a swipe to the right goes back. The
// "next" button on the last slide marks the intro as seen and replaces the
// intro by the sign-up page.
class IntroPage : public Page {
    Q_OBJECT
public:
    explicit IntroPage(QWidget *parent = nullptr);
    ~IntroPage() override;

    // The slide shown (the page position modulo the number of slides).
    int currentSlide() const;
    int position() const { return m_position; }
    bool isTransitioning() const;
    GlowingNextButton *nextButton() const { return m_next; }

    static constexpr int revealMs = 1500;
    static constexpr double revealRadiusFactor = 0.1;   // of the screen width
    static constexpr double buttonHeightFactor = 0.75;  // of the screen height
    static constexpr double buttonSizeFactor = 0.08;    // of the screen width
    static constexpr double revealScaleFactor = 0.3;
    static constexpr double revealOpacityFactor = 0.0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const IntroSlide &slideAt(int position) const;
    const QImage &imageAt(int position);
    void paintSlide(QPainter &painter, int position, bool withBackground);
    QPointF buttonCentre() const;
    void placeButton();
    void onNext();
    void moveTo(int position);
    void finish();

    int m_position = 0;
    int m_target = 0;
    double m_reveal = 0;  // 0..1 along the transition's curve
    std::vector<QImage> m_images;
    std::vector<QImage> m_scaledImages;  // at the drawn size
    GlowingNextButton *m_next;
    QVariantAnimation *m_animation;
    QPoint m_pressAt;
    bool m_pressed = false;
};
