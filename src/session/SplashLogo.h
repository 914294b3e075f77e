#pragma once

#include <QImage>
#include <QWidget>

// The product's logo on the splash page, scaled to cover a square of a
// given size (cut to the square's shape), centred in whatever room it has.
class SplashLogo : public QWidget {
    Q_OBJECT
public:
    explicit SplashLogo(int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    QImage m_image;
};
