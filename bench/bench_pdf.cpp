// Time of writing the two PDF documents, from the data record to the file on
// disk (layout, painting, atomic write), as the background worker does it:
// a party statement of 1,000 rows and an invoice of 100 lines, and the size of
// the statement's file. Run from a release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_BUILD_TESTS=OFF
//   ninja -C build-rel bench_pdf && QT_QPA_PLATFORM=offscreen build-rel/bench/bench_pdf [folder]
// With a folder, the written documents are kept there to look at.

#include "BenchRuns.h"

#include "PdfBenchDocuments.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double medianMs(int runs, const std::function<void()> &work) {
    work();  // warm the font caches
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    const PartyStatementPdfData statementData = bench::statement(folder);
    bool ok = true;
    const double statementMs = medianMs(bench::runs(11), [&] { ok = renderPartyStatementPdf(statementData).isSuccess() && ok; });
    std::printf("party statement, 1,000 rows\nfigure: median_ms=%.1f goal_ms=1000\n", statementMs);
    // The written size: within 1.5 times the 206,424 bytes of the statement
    // Qt's PDF writer wrote (39 pages).
    const qint64 statementBytes = QFileInfo(QDir(folder).filePath(statementData.partyName + ".pdf")).size();
    std::printf("party statement file, 1,000 rows\nfigure: bytes=%lld goal_bytes=309636\n",
                static_cast<long long>(statementBytes));

    const InvoicePdfData invoiceData = bench::invoice(folder);
    const double invoiceMs = medianMs(bench::runs(21), [&] { ok = renderInvoicePdf(invoiceData).isSuccess() && ok; });
    std::printf("invoice, 100 lines\nfigure: median_ms=%.1f goal_ms=150\n", invoiceMs);
    if (!ok)
        std::printf("a document failed\n");
    return ok ? 0 : 1;
}
