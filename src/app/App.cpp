#include "app/App.h"

#include "app/AppTheme.h"
#include "core/Preferences.h"
#include "ui/AppWindow.h"
#include "ui/Navigator.h"
#include "ui/Page.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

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

// Shown until the first pages of the program exist.
class PlaceholderPage : public Page {
public:
    PlaceholderPage() {
        auto *layout = new QVBoxLayout(this);
        auto *name = new QLabel(QStringLiteral("نیوارو"), this);
        name->setTextFormat(Qt::PlainText);
        name->setAlignment(Qt::AlignCenter);
        name->setFont(appTheme().fontOf(36, 900));
        layout->addWidget(name);
    }
};

}  // namespace

void App::configure(QApplication &application) {
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    QLocale::setDefault(persian);
    installQtTranslations(application, persian);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    application.setApplicationDisplayName(QString());
    applyAppTheme(application, buildAppTheme());
}

Page *App::buildHomePage() {
    return new PlaceholderPage();
}

void App::start(AppWindow &window) {
    window.navigator()->replaceAll(buildHomePage());
}
