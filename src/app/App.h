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
};
