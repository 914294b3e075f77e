// Time of writing the two PDF documents, from the data record to the file on
// disk (layout, painting, atomic write), as the background worker does it:
// a party statement of 1,000 rows and an invoice of 100 lines, and the size of
// the statement's file. Run from a release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_BUILD_TESTS=OFF
//   ninja -C build-rel bench_pdf && QT_QPA_PLATFORM=offscreen build-rel/bench/bench_pdf [folder]
// With a folder, the written documents are kept there to look at.

#include "BenchRuns.h"

#include "core/PdfFonts.h"
#include "core/storage/BundledAssets.h"
#include "ledger/PartyStatementPdf.h"
#include "ui/pdf/PdfFooter.h"
#include "warehouse/InvoicePdf.h"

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

QByteArray asset(const QString &path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

PdfTheme theme() {
    ensureBundledAssets();
    return pdfThemeFromFonts(PdfFonts{asset(QStringLiteral(":/fonts/Vazirmatn-Medium.ttf")),
                                      asset(QStringLiteral(":/fonts/Vazirmatn-Bold.ttf"))});
}

PartyStatementPdfData statement(const QString &folder) {
    BookTransactionList newestFirst;
    const QDateTime start(QDate(2024, 3, 20), QTime(9, 0));
    for (int i = 999; i >= 0; --i) {
        auto transaction = std::make_shared<BookTransaction>();
        transaction->id = QString::number(i);
        transaction->costToman = 1000 * (i % 97 + 1);
        transaction->cost = transaction->costToman * 10;
        transaction->ioType = i % 3 ? BookTransActionType::outcome : BookTransActionType::income;
        transaction->isInvoice = i % 5 == 0;
        if (i % 2)
            transaction->description = QStringLiteral("بابت خرید شماره %1 از فروشگاه").arg(i);
        transaction->date = start.addSecs(qint64(i) * 3600 * 7);
        newestFirst.push_back(transaction);
    }
    PartyStatementPdfData data;
    data.partyName = QStringLiteral("علی رضایی");
    data.cardNumber = QStringLiteral("6037991234567890");
    data.cardHolder = QStringLiteral("محمد احمدی");
    data.documentsFolder = folder;
    data.transactions = statementTransactions(newestFirst);
    data.theme = theme();
    data.logo = readPdfLogo();
    data.today = QDate::currentDate();
    return data;
}

InvoicePdfData invoice(const QString &folder) {
    InvoicePdfData data;
    data.partyName = QStringLiteral("علی رضایی");
    data.partyStatus = AccountPartyStatus::debtor;
    data.partyNetAmount = 1'250'000;
    for (int i = 0; i < 100; ++i) {
        const double quantity = i % 4 ? double(i + 1) : (i + 1) * 0.5;
        const qint64 price = 1000 + 250 * i;
        const qint64 total = qint64(quantity * double(price));
        data.items.push_back(InvoicePdfLine{QStringLiteral("کالای شماره %1").arg(i + 1), QStringLiteral("عدد"),
                                            quantity, price * 10, total * 10});
    }
    data.includeBalance = true;
    data.footnote = QStringLiteral("از خرید شما سپاسگزاریم");
    data.direction = BookTransActionType::outcome;
    data.dateText = QStringLiteral("۱۴۰۳/۰۱/۰۱");
    data.fileName = QStringLiteral("invoice");
    data.documentsFolder = folder;
    data.theme = theme();
    data.logo = readPdfLogo();
    data.seller = QStringLiteral("فروشگاه نمونه");
    data.buyer = data.partyName;
    data.phone = QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷");
    data.cardNumber = QStringLiteral("6037991234567890");
    data.cardHolder = QStringLiteral("محمد احمدی");
    return data;
}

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

    const PartyStatementPdfData statementData = statement(folder);
    bool ok = true;
    const double statementMs = medianMs(bench::runs(11), [&] { ok = renderPartyStatementPdf(statementData).isSuccess() && ok; });
    std::printf("party statement, 1,000 rows\nfigure: median_ms=%.1f goal_ms=1000\n", statementMs);
    // The written size: within 1.5 times the 206,424 bytes of the statement
    // Qt's PDF writer wrote (39 pages).
    const qint64 statementBytes = QFileInfo(QDir(folder).filePath(statementData.partyName + ".pdf")).size();
    std::printf("party statement file, 1,000 rows\nfigure: bytes=%lld goal_bytes=309636\n",
                static_cast<long long>(statementBytes));

    const InvoicePdfData invoiceData = invoice(folder);
    const double invoiceMs = medianMs(bench::runs(21), [&] { ok = renderInvoicePdf(invoiceData).isSuccess() && ok; });
    std::printf("invoice, 100 lines\nfigure: median_ms=%.1f goal_ms=150\n", invoiceMs);
    if (!ok)
        std::printf("a document failed\n");
    return ok ? 0 : 1;
}
