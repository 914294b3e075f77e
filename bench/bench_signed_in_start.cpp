// Signed-in start: from starting the program's process to the first paint of
// the home shell showing the book of a signed-in user whose record holds 10,000
// transactions (and 200 parties), then 100,000 transactions (and 10,000
// parties), against the stand-in server on loopback, on the offscreen
// platform. For the larger record the program's resident memory once the
// home shell is painted, and its peak until then, are measured too.
//
// The benchmark runs the program's own start-up in a child process of
// itself: the child points the program at the stand-in server and hands it
// the session token the way a keyring would (as the answer of its secret
// store); everything else is the program's start as it is.
//
//   bench_signed_in_start [runs]

#include "BenchRuns.h"
#include "BenchShared.h"
#include "SignedInUser.h"
#include "app/AppWiring.h"
#include "app/StartUp.h"
#include "core/AppEnvironment.h"
#include "core/ServiceRegistry.h"
#include "core/storage/SecretStore.h"
#include "ui/AppWindow.h"

#include "DevServer.h"
#include "DevState.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::seed;
using bench::serverId;

constexpr double goalMs = 400;
constexpr double goalMib = 180;
bool program_trace = false;
using bench::bookName;

// The child: the program's start with the stand-in server's address, a
// private folder and the token in its secret store.
int runProgram(int argc, char **argv) {
    const QString baseUrl = QString::fromLocal8Bit(argv[2]);
    const QString token = QString::fromLocal8Bit(argv[3]);
    const QString folder = QString::fromLocal8Bit(argv[4]);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nivaro"));

    AppEnvironment &environment = appEnvironment();
    environment.apiBaseUrl = QUrl(baseUrl);
    environment.settingsFile = folder + QStringLiteral("/preferences.ini");
    environment.documentsFolder = [folder] { return folder + QStringLiteral("/documents"); };
    environment.secretStoreFactory = [token] {
        auto secrets = std::make_shared<MemorySecretStore>();
        secrets->write(QStringLiteral("token"), token);
        return secrets;
    };
    {
        // Not a first run: the splash and its session check come first.
        QSettings settings(environment.settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("intro"), false);
        settings.setValue(QStringLiteral("newUser"), false);
        settings.setValue(QStringLiteral("dashboardTut"), true);
        settings.setValue(QStringLiteral("mainTut"), true);
    }
    qputenv("NIVARO_STARTUP_PROBE", "home");

    wireApp();
    auto window = std::make_unique<AppWindow>();
    QTimer::singleShot(0, window.get(), [&window] { startUp(*window); });
    const int status = QApplication::exec();
    // The resident memory with the home shell painted (before anything is
    // freed) and its peak so far, for the parent to read.
    QFile self(QStringLiteral("/proc/self/status"));
    if (self.open(QIODevice::ReadOnly))
        for (const QByteArray &line : self.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                std::printf("resident-kib %lld\n", line.mid(6).trimmed().split(' ').first().toLongLong());
            if (line.startsWith("VmHWM:"))
                std::printf("peak-kib %lld\n", line.mid(6).trimmed().split(' ').first().toLongLong());
        }
    std::fflush(stdout);
    window.reset();
    serviceRegistry().clear();
    return status;
}

struct StartFigures {
    double medianMs = 0;
    double medianMib = 0;
    double medianPeakMib = 0;
};

// Runs the program's signed-in start `runs` times against a server holding
// a record of `transactionCount` transactions.
std::optional<StartFigures> measureStart(int runs, int transactionCount, int partyCount) {
    DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the stand-in server did not start\n");
        return std::nullopt;
    }
    const QString token = seed(server, transactionCount, partyCount);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time process} %{message}"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("nivaro.debug=true"));
        program_trace = true;
    }

    std::vector<double> times;
    std::vector<double> mibs;
    std::vector<double> peaks;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir folder;
        QProcess program;
        program.setProcessEnvironment(environment);
        QByteArray output;
        double shownMs = -1;
        QElapsedTimer timer;
        QEventLoop loop;
        // The stand-in server answers in this process, so the wait runs the
        // event loop.
        QObject::connect(&program, &QProcess::readyReadStandardOutput, &loop, [&] {
            output += program.readAllStandardOutput();
            if (shownMs < 0 && output.contains("home-shown"))
                shownMs = timer.nsecsElapsed() / 1e6;
        });
        QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
        timer.start();
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--program"), server.baseUrl().toString(), token, folder.path()});
        loop.exec();
        output += program.readAllStandardOutput();
        if (program_trace)
            std::fprintf(stderr, "%s\n%s\n", program.readAllStandardError().constData(), output.constData());
        const QByteArray shownLine = output.mid(output.indexOf("home-shown")).split('\n').first();
        if (shownMs < 0 || program.state() != QProcess::NotRunning || program.exitCode() != 0 ||
            !shownLine.contains(bookName.toUtf8())) {
            std::fprintf(stderr, "run %d: no home shell with the book, or no clean exit (stderr: %s)\n", run,
                         program.readAllStandardError().constData());
            return std::nullopt;
        }
        times.push_back(shownMs);
        const qsizetype rssAt = output.indexOf("resident-kib ");
        if (rssAt >= 0)
            mibs.push_back(output.mid(rssAt + 13).split('\n').first().toDouble() / 1024.0);
        const qsizetype peakAt = output.indexOf("peak-kib ");
        if (peakAt >= 0)
            peaks.push_back(output.mid(peakAt + 9).split('\n').first().toDouble() / 1024.0);
    }
    std::sort(times.begin(), times.end());
    std::sort(mibs.begin(), mibs.end());
    std::sort(peaks.begin(), peaks.end());
    std::printf("signed-in start to the first paint of the home shell showing a book of %d transactions (%d runs; best %.1f, worst %.1f)\n",
                transactionCount, runs, times.front(), times.back());
    return StartFigures{times[times.size() / 2], mibs.empty() ? -1.0 : mibs[mibs.size() / 2],
                        peaks.empty() ? -1.0 : peaks[peaks.size() / 2]};
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 5 && QByteArray(argv[1]) == "--program")
        return runProgram(argc, argv);

    QCoreApplication application(argc, argv);
    const int runs = bench::runs(argc > 1 ? std::max(1, atoi(argv[1])) : 11);
    const auto small = measureStart(runs, 10'000, 200);
    if (!small)
        return 1;
    std::printf("figure: median_ms=%.1f goal_ms=%g load=%.2f\n", small->medianMs, goalMs, bench::loadAverage());
    std::fflush(stdout);
    const auto large = measureStart(bench::runs(5), 100'000, 10'000);
    if (!large)
        return 1;
    std::printf("signed_in_start_100k: median_ms=%.1f goal_ms=%g load=%.2f\n",
                large->medianMs, goalMs, bench::loadAverage());
    std::printf("resident memory once the home shell is painted, and its peak until then (VmHWM), 100,000 "
                "transactions (medians of the runs)\n");
    std::printf("resident_after_load_100k: mib=%.1f goal_mib=%g load=%.2f\n",
                large->medianMib, goalMib, bench::loadAverage());
    std::printf("peak_after_load_100k: mib=%.1f goal_mib=%g load=%.2f\n",
                large->medianPeakMib, goalMib, bench::loadAverage());
    return 0;
}
