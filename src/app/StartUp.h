#pragma once

#include <QCoro/QCoroTask>

class AppWindow;

// The program's start, after the application object and the wiring: the
// window's set-up, the window shown at once, then the services (whose first
// step reads the token from the keyring, which may be slow) and the first
// page with its session check. A failure ends the program with status 1.
//
// Benchmarks set NIVARO_STARTUP_PROBE: the program then prints
// "first-window-shown" once its first window is on screen and quits when
// its first page is set; with the value "home" it prints
// "home-shown <title>" once the home shell showing a book has been painted
// for the first time, and quits then.
QCoro::Task<> startUp(AppWindow &window);
