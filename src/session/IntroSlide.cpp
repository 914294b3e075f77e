#include "session/IntroSlide.h"

#include "ui/AppTheme.h"

const std::vector<IntroSlide> &introSlides() {
    // The texts hold zero-width non-joiners (U+200C) where Persian spelling
    // keeps two parts of a word, or two run-together words, apart. The "!"
    // leads the first text: the intro is laid out left to right, so it is
    // drawn at the sentence's end.
    static const std::vector<IntroSlide> slides = {
        {QStringLiteral("حسابداری"), QStringLiteral("!آسان\u200Cتر از همیشه"), argb(0xFF092A5A), argb(0xFFFFFFFF),
         QStringLiteral(":/images/on1.png")},
        {QStringLiteral("محرمانگی اطلاعات"),
         QStringLiteral("اطلاعات\u200Cحسابداری شما، فقط با شماره\u200Cهمراه شما قابل\u200Cبازیابی است"), argb(0xFF1CAF75),
         argb(0xFF000000), QStringLiteral(":/images/on2.png")},
        {QStringLiteral("ذخیره روی فضای ابری"), QStringLiteral("دسترسی همیشگی به اطلاعات\nبدون نیاز به پشتیبان گیری"),
         argb(0xFFCDD1BB), argb(0xFF000000), QStringLiteral(":/images/on3.png")},
    };
    return slides;
}
