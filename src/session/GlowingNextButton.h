#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

// The round "next" button of the intro: a disc in the colour of the slide
// that comes next, in its middle a small circle in the glow colour with an
// arrow, and a soft glow of two rings that swell out of that circle and
// fade, again and again. The glow starts a second after the button is
// first shown.
class GlowingNextButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GlowingNextButton(QWidget *parent = nullptr);

    // The colour of the outer disc.
    void setDiscColor(const QColor &color);
    QColor discColor() const { return m_disc; }
    void setGlowColor(const QColor &color) { m_glow = color; }
    // Diameter of the arrow's circle (the glow starts at its edge).
    void setIconDiameter(int diameter);

    bool isGlowing() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QColor m_disc;
    QColor m_glow;
    int m_iconDiameter = 30;
    double m_glowPhase = 0;
    bool m_shownOnce = false;
    bool m_keyboardFocus = false;
    QVariantAnimation *m_glowAnimation;
};
