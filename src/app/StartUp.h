#pragma once

#include <QCoro/QCoroTask>

class AppWindow;

// The program's start, after the application object and the wiring: the
// window's set-up, the window shown at once with its first page (the intro,
// or the splash) painted, then the services (whose first step reads the
// token from the keyring, which may be slow) and the splash's session
// check. Input to the window waits for the services. A failure ends the
// program with status 1.
//
// Benchmarks set NIVARO_STARTUP_PROBE: the program then prints
// "first-window-shown" once its first window is on screen and quits when
// its services are in; with the value "home" it prints "home-shown <title>"
// once the home shell showing a book has been painted for the first time,
// and quits then.
//
// NIVARO_PAINT_PROBE makes the program print one line on the standard error
// at the first paint of its first page ("nivaro-probe:
// first-content-painted") and at the first paint of the party list showing
// rows ("nivaro-probe: party-list-painted"), and nothing else; with it,
// NIVARO_PROBE_SERVER (a loopback address) and NIVARO_PROBE_TOKEN point the
// program at a stand-in server with a session token, as the keyring would
// hand it.
QCoro::Task<> startUp(AppWindow &window);
