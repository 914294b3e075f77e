// Memory of an answer larger than any answer of the server can be: a
// loopback server sends 400 MB without announcing its length, and the HTTP
// client must refuse it without holding more than its bound (256 MB) and a
// small margin; an answer of 200 MB without a length, within the bound, is
// taken whole. Run from a release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_BUILD_BENCH=ON
//   ninja -C build-rel bench_answer_bound && build-rel/bench/bench_answer_bound
// Each case prints
//   <name>: median_ms=<x> goal_ms=<y> peak_mb=<z> goal_peak_mb=<w> load=<l>  (outcome)
// where peak_mb is the largest resident size during the request less the
// resident size before it (each run in a process of its own), the median
// over the runs (every run's peak follows, smallest first); load is the
// one-minute load average. In quick mode
// (NIVARO_BENCH_QUICK=1) each case runs once and the answers are 64 times
// smaller.

#include "BenchRuns.h"

#include "core/net/ApiClient.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

template <typename Number>
Number sized(Number measured) {
    return bench::quickMode() ? measured / 64 : measured;
}

double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

// A line of /proc/self/status in MiB (VmRSS, VmHWM).
double statusMib(const QByteArray &key) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Resets the process's peak resident size to what is resident now.
bool resetPeak() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

// A loopback server of one connection: it reads the request head, then
// sends `bodyBytes` of a JSON string without a Content-Length (the answer
// ends with the connection) from one block of 1 MiB, so its own memory
// stays small. It stops once the client closes the connection.
class UnannouncedServer {
public:
    explicit UnannouncedServer(qint64 bodyBytes) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, bodyBytes] { serve(bodyBytes); });
    }
    ~UnannouncedServer() {
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    quint16 port() const { return m_port; }
    qint64 sent() const { return m_sent; }

private:
    void serve(qint64 bodyBytes) {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        QByteArray head;
        char piece[4096];
        while (!head.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(connection, piece, sizeof piece, 0);
            if (got <= 0)
                break;
            head.append(piece, got);
        }
        const QByteArray status = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n\"";
        sendAll(connection, status.constData(), status.size());
        const QByteArray block(1024 * 1024, 'x');
        qint64 left = bodyBytes - 2;
        while (left > 0) {
            const qint64 part = std::min<qint64>(left, block.size());
            if (!sendAll(connection, block.constData(), part))
                break;
            left -= part;
        }
        if (left <= 0)
            sendAll(connection, "\"", 1);
        ::shutdown(connection, SHUT_RDWR);
        ::close(connection);
    }

    bool sendAll(int connection, const char *data, qint64 size) {
        while (size > 0) {
            const ssize_t put = ::send(connection, data, size_t(size), MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            data += put;
            size -= put;
            m_sent += put;
        }
        return true;
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<qint64> m_sent{0};
};

struct Run {
    double ms = 0;
    double peakMb = 0;
    QString outcome;
};

QCoro::Task<> request(ApiClient &client, QString &outcome, bool &done, QEventLoop &loop) {
    try {
        const ApiResponse response = co_await client.send(ApiRequest::get(QStringLiteral("users")));
        outcome = QStringLiteral("taken, %1 MB").arg(response.body.size() / (1024 * 1024));
    } catch (const AnswerTooLarge &) {
        outcome = QStringLiteral("refused as too large");
    } catch (const std::exception &error) {
        outcome = QStringLiteral("failed: %1").arg(QString::fromUtf8(error.what()));
    }
    done = true;
    loop.quit();
}

// The client's bound: as the program has it, 64 times smaller in quick mode.
TransferLimits limits() {
    TransferLimits limits;
    limits.largestAnswer = sized(limits.largestAnswer);
    return limits;
}

Run runOnce(qint64 bodyBytes) {
    Run run;
    UnannouncedServer server(bodyBytes);
    auto client = std::make_shared<ApiClient>(QUrl(QStringLiteral("http://127.0.0.1:%1/ac/").arg(server.port())),
                                              QStringLiteral("t"), limits());
    const double before = statusMib("VmRSS");
    const bool reset = resetPeak();
    QElapsedTimer timer;
    timer.start();
    {
        QEventLoop loop;
        bool done = false;
        request(*client, run.outcome, done, loop);
        if (!done)
            loop.exec();
    }
    run.ms = timer.nsecsElapsed() / 1e6;
    run.peakMb = reset ? statusMib("VmHWM") - before : -1;
    client.reset();
    QCoreApplication::processEvents();
    return run;
}

void runCase(const char *name, qint64 bodyBytes, double goalMs, double goalPeakMb, int runs) {
    std::vector<double> times;
    std::vector<double> peaks;
    QString outcome = QStringLiteral("no run ended");
    for (int index = 0; index < bench::runs(runs); ++index) {
        // Each run in a process of its own: memory a run before it freed
        // and kept would hide this one's.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::number(bodyBytes)});
        child.waitForFinished(-1);
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitStatus() != QProcess::NormalExit || fields.size() < 3)
            continue;
        times.push_back(fields[0].toDouble());
        peaks.push_back(fields[1].toDouble());
        outcome = QString::fromUtf8(fields.mid(2).join(' '));
    }
    if (times.empty()) {
        std::printf("%s: no run ended\n", name);
        return;
    }
    std::sort(times.begin(), times.end());
    std::sort(peaks.begin(), peaks.end());
    QStringList eachPeak;
    for (const double peak : peaks)
        eachPeak << QString::number(peak, 'f', 0);
    std::printf("%s: median_ms=%.1f goal_ms=%.0f peak_mb=%.0f goal_peak_mb=%.0f load=%.2f  (%s, %zu runs, peaks "
                "%s MB)\n",
                name, times[times.size() / 2], goalMs, peaks[peaks.size() / 2], goalPeakMb, loadAverage(),
                qPrintable(outcome), times.size(), qPrintable(eachPeak.join(QLatin1Char(' '))));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    if (argc > 1) {
        // One run, its figures for the parent: time, peak, outcome.
        const Run run = runOnce(QByteArray(argv[1]).toLongLong());
        std::printf("%.1f %.1f %s\n", run.ms, run.peakMb, qPrintable(run.outcome));
        return 0;
    }
    const double bound = double(limits().largestAnswer) / (1024 * 1024);
    // The bound and a margin of 32 MB for what Qt holds while the bytes
    // come (the reply's read buffer, the pieces on their way from its
    // network thread). The client's own buffer never passes the bound, and
    // Qt takes no more than the reply's read buffer ahead of it.
    runCase("answer_unannounced_400mb_refused", sized(400LL * 1024 * 1024), 2000, bound + sized(32.0), 5);
    runCase("answer_unannounced_200mb_taken", sized(200LL * 1024 * 1024), 2000, sized(200.0 + 32), 5);
    return 0;
}
