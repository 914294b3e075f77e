// Start-up time: from starting the program's process to its first shown
// window, on the offscreen platform, with fresh preferences.
//
//   bench_startup [path/to/nivaro] [runs]

#include "BenchRuns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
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
    std::printf("figure: median_ms=%.1f goal_ms=200\n", withoutBus);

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
    std::printf("figure: median_ms=%.1f goal_ms=200\n", withBus);
    return 0;
}
