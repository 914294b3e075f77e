#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <vector>

// A line of text with soft shadows behind it (the product's name on the
// splash page). Each shadow is the text moved by an offset, blurred and
// painted in its colour; the shadows go first, in order, then the text.
class SplashTitle : public QWidget {
    Q_OBJECT
public:
    struct Shadow {
        QPointF offset;
        double blurRadius;
        QColor color;
    };

    SplashTitle(const QString &text, const QFont &font, const QColor &color, std::vector<Shadow> shadows,
                QWidget *parent = nullptr);

    QString text() const { return m_text; }
    const std::vector<Shadow> &shadows() const { return m_shadows; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Blurs an image with premultiplied alpha in place (three box passes,
    // close to a Gaussian of the given blur radius).
    static void blur(QImage &image, double blurRadius);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int margin() const;
    void renderShadows();

    QString m_text;
    QFont m_font;
    QColor m_color;
    std::vector<Shadow> m_shadows;
    QImage m_shadowImage;  // every shadow, for the current size
};
