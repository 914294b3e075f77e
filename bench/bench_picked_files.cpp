// Reading the files a user picks, ordinary and hostile: SMS backups (a DTD
// that expands, an element of 100,000 attributes, 100,000 messages, a file
// of 512 MB, files cut off or with characters that do not read) and vCard
// files (480 KB of quoted-printable soft breaks, 16 MB of contacts); and how
// long the end of the program waits for a read still running. Run from a
// release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_BUILD_TESTS=OFF
//   ninja -C build-rel bench_picked_files && build-rel/bench/bench_picked_files
// Without an argument every case runs in a process of its own, so each
// peak memory (the process's largest resident size) is that case's alone;
// with a case's name only that case runs. Each prints
//   <name>: median_ms=<x> goal_ms=<y> peak_rss_mb=<z>
// In quick mode (NIVARO_BENCH_QUICK=1) each case runs once and the large
// files are 64 times smaller, so the whole run takes seconds.

#include "BenchRuns.h"
#include "HostileFiles.h"

#include "core/BackgroundWork.h"
#include "platform/SmsBackupSource.h"
#include "platform/VCard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A file's size or its number of messages: as given in a measuring run, 64
// times smaller in quick mode.
template <typename Number>
Number sized(Number measured) {
    return bench::quickMode() ? measured / 64 : measured;
}

SmsBackupContents readBytes(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readSmsBackup(buffer);
}

struct Case {
    const char *name;
    double goalMs;
    int runs;
    // Makes the case's file; returns what one run does (its outcome as text).
    std::function<std::function<QString()>(const QTemporaryDir &dir)> prepare;
};

QString outcome(const std::function<SmsBackupContents()> &read) {
    try {
        const SmsBackupContents contents = read();
        return QStringLiteral("%1 read, %2 unread").arg(contents.messages.size()).arg(contents.unreadCount);
    } catch (const std::exception &error) {
        return QStringLiteral("refused (%1)").arg(QString::fromUtf8(error.what()));
    }
}

std::function<QString()> readFileRun(const QString &path) {
    return [path] { return outcome([path] { return readSmsBackupFile(path); }); };
}

const std::vector<Case> &cases() {
    static const std::vector<Case> all = {
        {"sms_entity_79kb", 10, 7,
         [](const QTemporaryDir &) {
             const QByteArray file = hostile::entityBackup(20'000);
             return std::function<QString()>([file] { return outcome([&file] { return readBytes(file); }); });
         }},
        {"sms_attributes_100000", 50, 7,
         [](const QTemporaryDir &) {
             const QByteArray file = hostile::attributeBackup(100'000);
             return std::function<QString()>([file] { return outcome([&file] { return readBytes(file); }); });
         }},
        {"sms_messages_100000", 500, 5,
         [](const QTemporaryDir &dir) {
             const QString path = dir.filePath(QStringLiteral("100k.xml"));
             hostile::writeBackup(path, sized(100'000));
             return readFileRun(path);
         }},
        {"sms_file_128mb", 2000, 3,
         [](const QTemporaryDir &dir) {
             const QString path = dir.filePath(QStringLiteral("128mb.xml"));
             hostile::writeBackup(path, 0, sized(128LL * 1024 * 1024));
             return readFileRun(path);
         }},
        {"sms_file_512mb", 8000, 3,
         [](const QTemporaryDir &dir) {
             const QString path = dir.filePath(QStringLiteral("512mb.xml"));
             hostile::writeBackup(path, 0, sized(511LL * 1024 * 1024));
             return readFileRun(path);
         }},
        {"sms_cut_in_half_200000", 500, 5,
         [](const QTemporaryDir &dir) {
             const QString path = dir.filePath(QStringLiteral("cut.xml"));
             hostile::writeBackup(path, sized(200'000), 0, 0.5);
             return readFileRun(path);
         }},
        {"sms_bad_characters_100000", 500, 5,
         [](const QTemporaryDir &dir) {
             // Every 1,000th message has a reference to a control character,
             // an invalid UTF-8 byte, or an emoji as two surrogate references.
             const QString path = dir.filePath(QStringLiteral("bad.xml"));
             hostile::writeBackup(path, sized(100'000), 0, 1, [](int index) {
                 if (index % 1000 == 1)
                     return QByteArray("1&#1;2,000");
                 if (index % 1000 == 2)
                     return QByteArray("bad \xff byte");
                 if (index % 1000 == 3)
                     return QByteArray("&#55357;&#56832;");
                 return QByteArray();
             });
             return readFileRun(path);
         }},
        {"vcard_soft_breaks_480kb", 20, 7,
         [](const QTemporaryDir &) {
             const QByteArray file = hostile::softBreakVCard(60'000);
             return std::function<QString()>(
                 [file] { return QStringLiteral("%1 contacts").arg(parseVCards(file).size()); });
         }},
        {"vcard_contacts_16mb", 1000, 3,
         [](const QTemporaryDir &) {
             const QByteArray file = hostile::softBreakVCard(100, sized(16 * 1024 * 1024 / 240));
             return std::function<QString()>(
                 [file] { return QStringLiteral("%1 contacts").arg(parseVCards(file).size()); });
         }},
    };
    return all;
}

int runCase(const Case &entry) {
    QTemporaryDir dir;
    const std::function<QString()> run = entry.prepare(dir);
    std::vector<double> times;
    QString result;
    const int runs = bench::runs(entry.runs);
    for (int index = 0; index < runs; ++index) {
        QElapsedTimer timer;
        timer.start();
        result = run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: median_ms=%.1f goal_ms=%.0f peak_rss_mb=%.0f  (%s, %d runs)\n", entry.name,
                times[times.size() / 2], entry.goalMs, peakRssMb(), qPrintable(result), runs);
    return 0;
}

// From the window's close (the application's quit) to the end of the
// application object, while a read of 512 MB runs: the end never waits for
// the read.
int runExitCase(int argc, char *argv[]) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("512mb.xml"));
    hostile::writeBackup(path, 0, sized(511LL * 1024 * 1024));
    QElapsedTimer sinceQuit;
    auto readEnded = std::make_shared<std::atomic<bool>>(false);
    {
        QCoreApplication application(argc, argv);
        QFuture<SmsBackupContents> reading =
            runInBackground([path](std::stop_token stop) { return readSmsBackupFile(path, std::move(stop)); });
        reading.then([readEnded](QFuture<SmsBackupContents> read) {
            try {
                read.result();
                *readEnded = true;
            } catch (const std::exception &) {
            }
        });
        QTimer::singleShot(200, &application, [] { QCoreApplication::quit(); });
        QObject::connect(&application, &QCoreApplication::aboutToQuit, [&sinceQuit] { sinceQuit.start(); });
        QCoreApplication::exec();
    }
    const double ms = sinceQuit.nsecsElapsed() / 1e6;
    std::printf("sms_exit_while_reading_512mb: median_ms=%.1f goal_ms=1000 peak_rss_mb=%.0f  (%s)\n", ms,
                peakRssMb(), *readEnded ? "the read had ended first" : "the read was stopped");
    return 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    const QByteArray wanted = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (wanted == "sms_exit_while_reading_512mb")
        return runExitCase(argc, argv);
    QCoreApplication application(argc, argv);
    if (wanted.isEmpty()) {
        // Every case in a process of its own.
        QStringList names;
        for (const Case &bench : cases())
            names << QString::fromLatin1(bench.name);
        names << QStringLiteral("sms_exit_while_reading_512mb");
        int failures = 0;
        for (const QString &name : names) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {name});
            child.waitForFinished(-1);
            // A case that crashes fails as one that returns an error.
            failures += child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0;
        }
        return failures;
    }
    for (const Case &bench : cases())
        if (wanted == bench.name)
            return runCase(bench);
    std::fprintf(stderr, "no case %s\n", wanted.constData());
    return 2;
}
