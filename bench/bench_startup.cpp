// Start-up time: from starting the program's process to its first shown
// window, on the offscreen platform, with fresh preferences; and from the
// launch to the first paint of its first page (`first_content_painted`:
// the intro of a first run; then the splash of a later run), not an empty
// window.
//
//   bench_startup [path/to/nivaro] [runs]

#include "BenchRuns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The median time from the process start to the first shown window, in ms;
// a negative value when a run failed.
double measure(const QString &program, const QProcessEnvironment &environment, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer timer;
        timer.start();
        process.start(program, {});
        bool shown = false;
        while (process.waitForReadyRead(10000)) {
            if (process.readAllStandardOutput().contains("first-window-shown")) {
                shown = true;
                break;
            }
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        const bool finished = process.waitForFinished(20000);
        if (!shown) {
            std::fprintf(stderr, "run %d: no window (stderr: %s)\n", run,
                         process.readAllStandardError().constData());
            return -1;
        }
        // A figure of a program that does not end cleanly is no figure.
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "run %d: the program did not exit cleanly (status %d, code %d; stderr: %s)\n", run,
                         int(process.exitStatus()), process.exitCode(), process.readAllStandardError().constData());
            return -1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("  %d runs: best %.1f ms, worst %.1f ms\n", runs, times.front(), times.back());
    return times[times.size() / 2];
}

// The median time from the launch to the first paint of the first page, in
// ms (the program's paint probe says it on its standard error); each run in
// a fresh home folder, the intro seen already when `introSeen`. A negative
// value when a run failed.
double measureFirstContent(const QString &program, QProcessEnvironment environment, bool introSeen, int runs) {
    std::vector<double> times;
    environment.insert(QStringLiteral("NIVARO_PAINT_PROBE"), QStringLiteral("1"));
    environment.remove(QStringLiteral("NIVARO_STARTUP_PROBE"));
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir home;
        const QString config = home.filePath(QStringLiteral("config"));
        if (introSeen) {
            QSettings settings(config + QStringLiteral("/nivaro/preferences.ini"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("intro"), false);
        }
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setReadChannel(QProcess::StandardError);
        QElapsedTimer timer;
        timer.start();
        process.start(program, {});
        QByteArray errors;
        double ms = -1;
        while (ms < 0 && process.waitForReadyRead(10000)) {
            errors += process.readAllStandardError();
            if (errors.contains("nivaro-probe: first-content-painted"))
                ms = timer.nsecsElapsed() / 1e6;
        }
        process.kill();
        process.waitForFinished(5000);
        if (ms < 0) {
            std::fprintf(stderr, "run %d: no first page painted (stderr: %s)\n", run,
                         (errors + process.readAllStandardError()).constData());
            return -1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("  %d runs: best %.1f ms, worst %.1f ms\n", runs, times.front(), times.back());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/../src/nivaro");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : bench::runs(15);
    if (!QFileInfo::exists(program)) {
        std::fprintf(stderr, "program not found: %s\n", qPrintable(program));
        return 1;
    }

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("NIVARO_STARTUP_PROBE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    std::printf("start-up to the first window, first run, no session bus (no keyring service)\n");
    const double withoutBus = measure(program, environment, runs);
    if (withoutBus < 0)
        return 1;
    std::printf("figure: median_ms=%.1f goal_ms=200 load=%.2f\n", withoutBus, bench::loadAverage());

    std::printf("launch to the first paint of the intro (first run), no session bus\n");
    const double intro = measureFirstContent(program, environment, false, runs);
    if (intro < 0)
        return 1;
    std::printf("first_content_painted: median_ms=%.1f goal_ms=120 load=%.2f\n", intro, bench::loadAverage());
    std::printf("launch to the first paint of the splash (the intro seen), no session bus\n");
    const double splash = measureFirstContent(program, environment, true, runs);
    if (splash < 0)
        return 1;
    std::printf("first_content_painted_splash: median_ms=%.1f goal_ms=120 load=%.2f\n", splash,
                bench::loadAverage());

    // A private session bus without a keyring service on it: the token read
    // asks the bus, which answers that no such service runs.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                              QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted(5000) || !bus.waitForReadyRead(5000)) {
        std::fprintf(stderr, "no session bus could be started (dbus-daemon)\n");
        return 1;
    }
    const QString address = QString::fromUtf8(bus.readLine().trimmed());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    std::printf("start-up to the first window, first run, with a session bus\n");
    const double withBus = measure(program, environment, runs);
    bus.terminate();
    bus.waitForFinished(2000);
    if (withBus < 0)
        return 1;
    std::printf("figure: median_ms=%.1f goal_ms=200 load=%.2f\n", withBus, bench::loadAverage());
    return 0;
}
