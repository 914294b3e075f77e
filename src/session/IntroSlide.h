#pragma once

#include <QColor>
#include <QString>
#include <vector>

// One slide of the intro: its heading, body text, the colour that fills the
// screen, the colour of its texts, and its picture (a resource path).
struct IntroSlide {
    QString title;
    QString text;
    QColor backgroundColor;
    QColor textColor;
    QString image;
};

// The three slides, in order.
const std::vector<IntroSlide> &introSlides();
