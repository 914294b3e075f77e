// The program itself, launched as a user launches it: the built `nivaro`
// executable started with fresh folders, a user signed in (the intro seen),
// against the stand-in server on loopback whose user has 100,000
// transactions and 10,000 parties. From the launch to the first paint of
// the party list showing its rows (`program_start_100k`), and the
// program's peak of resident memory (VmHWM) until 10 s after that paint
// (`program_peak_100k`). One more start goes through the dynamic loader
// (`ld-linux-x86-64.so.2 /path/nivaro`), as some bundles start programs: it
// must reach the party list too.
//
// The program hears of the server and the token through its paint probe
// (NIVARO_PAINT_PROBE, NIVARO_PROBE_SERVER, NIVARO_PROBE_TOKEN; see
// app/StartUp.h) and says on its standard error when the list is painted.
//
//   bench_program_start [path/to/nivaro] [runs]

#include "BenchRuns.h"
#include "SignedInUser.h"

#include "DevServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr double goalMs = 400;
constexpr double goalMib = 160;

struct Run {
    double paintedMs = -1;
    double peakMib = -1;
};

// The program's VmHWM in MiB, or -1.
double peakOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// One start of `command` (the program, or the loader with the program as
// its argument) in fresh folders; the peak is read `holdMs` after the paint.
std::optional<Run> startOnce(const QString &command, const QStringList &arguments, const DevServer &server,
                             const QString &token, int holdMs) {
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    {
        // Not a first run: the splash and its session check come first.
        QSettings settings(config + QStringLiteral("/nivaro/preferences.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("intro"), false);
        settings.setValue(QStringLiteral("newUser"), false);
        settings.setValue(QStringLiteral("dashboardTut"), true);
        settings.setValue(QStringLiteral("mainTut"), true);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("NIVARO_PAINT_PROBE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("NIVARO_PROBE_SERVER"), server.baseUrl().toString());
    environment.insert(QStringLiteral("NIVARO_PROBE_TOKEN"), token);
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("NIVARO_STARTUP_PROBE"));

    QProcess program;
    program.setProcessEnvironment(environment);
    QByteArray errors;
    Run run;
    QElapsedTimer timer;
    QEventLoop loop;
    // The stand-in server answers in this process, so the wait runs the
    // event loop.
    QObject::connect(&program, &QProcess::readyReadStandardError, &loop, [&] {
        errors += program.readAllStandardError();
        if (run.paintedMs < 0 && errors.contains("nivaro-probe: party-list-painted")) {
            run.paintedMs = timer.nsecsElapsed() / 1e6;
            QTimer::singleShot(holdMs, &loop, &QEventLoop::quit);
        }
    });
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60'000, &loop, [&] {
        if (run.paintedMs < 0)
            loop.quit();
    });
    timer.start();
    program.start(command, arguments);
    loop.exec();
    const bool running = program.state() == QProcess::Running;
    if (running)
        run.peakMib = peakOf(program.processId());
    program.kill();
    program.waitForFinished(5000);
    errors += program.readAllStandardError();
    // BENCH_TRACE=1: the program's log with its times, on this standard error.
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "%s\n", errors.constData());
    if (run.paintedMs < 0 || !running || run.peakMib < 0) {
        std::fprintf(stderr, "%s: no party list painted, or the program ended (stderr: %s)\n", qPrintable(command),
                     errors.constData());
        return std::nullopt;
    }
    return run;
}

// The dynamic loader of this machine, where there is one.
QString loader() {
    for (const char *path : {"/lib64/ld-linux-x86-64.so.2", "/lib/ld-linux-aarch64.so.1"})
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    return {};
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QString program = QFileInfo(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                               : QCoreApplication::applicationDirPath() +
                                                     QStringLiteral("/../src/nivaro"))
                                .absoluteFilePath();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : bench::runs(7);
    if (!QFileInfo::exists(program)) {
        std::fprintf(stderr, "program not found: %s\n", qPrintable(program));
        return 1;
    }
    DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the stand-in server did not start\n");
        return 1;
    }
    const QString token = bench::seed(server, 100'000, 10'000);
    const int holdMs = bench::quickMode() ? 1000 : 10'000;

    std::vector<double> times;
    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) {
        const auto run = startOnce(program, {}, server, token, holdMs);
        if (!run)
            return 1;
        times.push_back(run->paintedMs);
        peaks.push_back(run->peakMib);
    }
    std::printf("the program launched to the party list painted, 100,000 transactions and 10,000 parties (%d runs; "
                "best %.1f, worst %.1f ms)\n",
                runs, *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
    std::printf("program_start_100k: median_ms=%.1f goal_ms=%g load=%.2f\n", bench::median(times), goalMs,
                bench::loadAverage());
    std::printf("its peak of resident memory (VmHWM) until %d s after that paint\n", holdMs / 1000);
    std::printf("program_peak_100k: median_mib=%.1f goal_mib=%g load=%.2f\n", bench::median(peaks), goalMib,
                bench::loadAverage());
    std::fflush(stdout);

    const QString ld = loader();
    if (ld.isEmpty()) {
        std::printf("no dynamic loader found: the start through it is not tried\n");
        return 0;
    }
    const auto throughLoader = startOnce(ld, {program}, server, token, 0);
    if (!throughLoader) {
        std::fprintf(stderr, "the program did not start through the loader %s\n", qPrintable(ld));
        return 1;
    }
    std::printf("program_start_through_loader_100k: ms=%.1f load=%.2f (one run, %s)\n", throughLoader->paintedMs,
                bench::loadAverage(), qPrintable(ld));
    return 0;
}
