#pragma once

class QApplication;
class AppWindow;
class Page;

// The root of the program: the Persian locale and its translations, right
// to left layout, the theme, and the first page.
class App {
public:
    // Configures the application object (locale, translations, direction,
    // theme).
    static void configure(QApplication &application);

    // The first page: the intro on a first run, else the splash with its
    // session check.
    static Page *buildHomePage();

    // Sets the window's first page.
    static void start(AppWindow &window);

    // The program's start in two steps, so the first frame is painted
    // before the services are filled: the first page without its session
    // check (it needs only the preferences file), then, once the services
    // are in, the check handed to that page if it is the splash.
    static Page *buildFirstPage();
    static void startChecking(Page *firstPage);
};
