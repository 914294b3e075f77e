/*
 * Sets up the application object and chooses the first page from the intro flag. A page can be
 * made in one step, with its session check included, or in two: buildFirstPage gives a splash
 * without a controller, and startChecking hands it one later.
 */
#include "app/App.h"

#include "ui/AppTheme.h"
#include "core/storage/Preferences.h"
#include "session/IntroPage.h"
#include "session/SplashController.h"
#include "session/SplashPage.h"
#include "ui/AppWindow.h"
#include "ui/Navigator.h"
#include "ui/Page.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The catalogue is searched by locale, from the specific name to the general one, such as
// qtbase_fa_IR and then qtbase_fa. A missing catalogue is no error: its translator is deleted and
// Qt's own texts stay untranslated.
void installQtTranslations(QApplication &application, const QLocale &locale) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogue : {"qtbase", "qtmultimedia"}) {
        auto *translator = new QTranslator(&application);
        if (translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), folder))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
}

}  // namespace

void App::configure(QApplication &application) {
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    // Later QLocale objects made without arguments take this locale, so it is set before the theme
    // and pages are built.
    QLocale::setDefault(persian);
    installQtTranslations(application, persian);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    application.setApplicationDisplayName(QString());
    applyAppTheme(application, buildAppTheme());
}

Page *App::buildHomePage() {
    // Decided once, at start: a change of the flag while the program runs
    // shows at the next start.
    if (readIntroFlag())
        return new IntroPage;
    return new SplashPage(SplashController::createChecking());
}

void App::start(AppWindow &window) {
    window.navigator()->replaceAll(buildHomePage());
}

Page *App::buildFirstPage() {
    if (readIntroFlag())
        return new IntroPage;
    // The null controller leaves the check unstarted until startChecking supplies one.
    return new SplashPage(nullptr);
}

void App::startChecking(Page *firstPage) {
    // The cast gives null for an intro page, so a first run starts no check here.
    if (auto *splash = qobject_cast<SplashPage *>(firstPage))
        splash->check(SplashController::createChecking());
}
