// The intro: three slides, the reveal between them, swipes, and the end
// that marks the intro seen and leaves only the sign-up page.

#include "support/PageWindow.h"

#include "core/storage/Preferences.h"
#include "session/GlowingNextButton.h"
#include "session/IntroPage.h"
#include "session/IntroSlide.h"
#include "session/RegisterPage.h"
#include "support/TestEnvironment.h"

#include <QTest>

namespace {

// QTRY macros return as soon as their condition holds, so the three extra seconds cost nothing
// unless a slow machine needs them.
constexpr int transitionWait = IntroPage::revealMs + 3000;

// Presses in the middle of the page, passes through half of dx and releases at the full dx. A
// negative dx drags to the left, towards the next slide.
void swipe(QWidget *page, int dx) {
    const QPoint from(page->width() / 2, page->height() / 3);
    QTest::mousePress(page, Qt::LeftButton, {}, from);
    QTest::mouseMove(page, from + QPoint(dx / 2, 0));
    QTest::mouseRelease(page, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

}  // namespace

class IntroPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        env->fillRegistry();
    }
    void cleanup() {
        // The test's own PageWindow is already destroyed here; settling comes before the reset so
        // that the environment still exists meanwhile.
        PageWindow::settle();
        env.reset();
    }

    // The joiners are written as escapes because they are invisible in an editor and easily lost
    // when the text is copied.
    void slidesKeepTheirZeroWidthNonJoiners() {
        const auto &slides = introSlides();
        QCOMPARE(slides.size(), size_t(3));
        QCOMPARE(slides[0].text, QStringLiteral("!آسان\u200Cتر از همیشه"));
        QVERIFY(slides[1].text.contains(QStringLiteral("شماره\u200Cهمراه")));
        QVERIFY(slides[1].text.contains(QStringLiteral("قابل\u200Cبازیابی")));
        QVERIFY(slides[1].text.contains(QStringLiteral("اطلاعات\u200Cحسابداری")));
        QCOMPARE(slides[2].text.count(QLatin1Char('\n')), 1);
    }

    void nextRunsThroughTheSlidesThenOpensSignUp() {
        PageWindow ui;
        auto *intro = ui.open(new IntroPage);
        QCOMPARE(intro->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(intro->currentSlide(), 0);
        // The disc shows the colour of the slide it leads to, so slide 0 goes with the background
        // of slide 1.
        QCOMPARE(intro->nextButton()->discColor(), introSlides()[1].backgroundColor);
        // Two rounds reach the last slide. If the second press counted, the first round would end
        // on slide 2 instead of 1.
        for (int slide = 1; slide < 3; ++slide) {
            QTest::mouseClick(intro->nextButton(), Qt::LeftButton);
            QVERIFY(intro->isTransitioning());
            // A press during the reveal is ignored.
            QTest::mouseClick(intro->nextButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!intro->isTransitioning(), transitionWait);
            QCOMPARE(intro->currentSlide(), slide);
            // Leaving now would show the intro again at the next start.
            QVERIFY(readIntroFlag());
        }
        QTest::mouseClick(intro->nextButton(), Qt::LeftButton);
        QTRY_VERIFY(ui.top<RegisterPage>());
        // A depth of 1 means sign-up replaced the intro instead of being stacked on it.
        QCOMPARE(ui.depth(), 1);
        QVERIFY(!readIntroFlag());
        // The sign-up page's back action does not bring the intro back.
        ui.window->back();
        QVERIFY(ui.top<RegisterPage>());
    }

    void swipesMoveBetweenSlides() {
        PageWindow ui;
        auto *intro = ui.open(new IntroPage);
        swipe(intro, 120);  // nothing before the first slide
        QVERIFY(!intro->isTransitioning());
        QCOMPARE(intro->currentSlide(), 0);
        swipe(intro, -120);
        // This wait would also pass if no reveal had started; the slide number after it proves the
        // move.
        QTRY_VERIFY_WITH_TIMEOUT(!intro->isTransitioning(), transitionWait);
        QCOMPARE(intro->currentSlide(), 1);
        swipe(intro, 120);
        QTRY_VERIFY_WITH_TIMEOUT(!intro->isTransitioning(), transitionWait);
        QCOMPARE(intro->currentSlide(), 0);
        swipe(intro, -10);  // too short to count
        QVERIFY(!intro->isTransitioning());
        QVERIFY(readIntroFlag());
        QCOMPARE(ui.top<IntroPage>(), intro);
    }
};

QTEST_MAIN(IntroPageTest)
#include "tst_intropage.moc"
