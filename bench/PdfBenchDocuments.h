/*
 * Fills the input of two PDF writers with rows computed from their index, so the same length gives
 * the same rows on every run. Both builders take their fonts from one shared theme helper and load
 * the logo themselves, so a caller that times a builder also times those reads. No PDF is written
 * here: the folder is only stored in the data handed back.
 */
#pragma once
// The documents the PDF benchmarks write: a party statement and an invoice
// with their data as the program gathers it, of a given length.

#include "core/PdfFonts.h"
#include "core/storage/BundledAssets.h"
#include "ledger/PartyStatementPdf.h"
#include "ui/pdf/PdfFooter.h"
#include "warehouse/InvoicePdf.h"

#include <QFile>

namespace bench {

inline QByteArray asset(const QString &path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The assets are ensured before the two fonts are read, since both paths point into Qt's
// resources.
inline PdfTheme theme() {
    ensureBundledAssets();
    return pdfThemeFromFonts(PdfFonts{asset(QStringLiteral(":/fonts/Vazirmatn-Medium.ttf")),
                                      asset(QStringLiteral(":/fonts/Vazirmatn-Bold.ttf"))});
}

inline PartyStatementPdfData statement(const QString &folder, int rows = 1000) {
    BookTransactionList newestFirst;
    const QDateTime start(QDate(2024, 3, 20), QTime(9, 0));
    // Counts down because dates grow with i: the first element appended is the latest, the order
    // the list's name promises.
    for (int i = rows - 1; i >= 0; --i) {
        auto transaction = std::make_shared<BookTransaction>();
        transaction->id = QString::number(i);
        // Amounts cycle through 1,000 to 97,000 and repeat after 97 rows; i = 100 gives 4,000,
        // stored as 40,000 in cost.
        transaction->costToman = 1000 * (i % 97 + 1);
        transaction->cost = transaction->costToman * 10;
        transaction->ioType = i % 3 ? BookTransActionType::outcome : BookTransActionType::income;
        transaction->isInvoice = i % 5 == 0;
        if (i % 2)
            transaction->description = QStringLiteral("بابت خرید شماره %1 از فروشگاه").arg(i);
        // Rows lie seven hours apart, so 1,000 of them span about 291 days.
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

inline InvoicePdfData invoice(const QString &folder, int lines = 100) {
    InvoicePdfData data;
    data.partyName = QStringLiteral("علی رضایی");
    data.partyStatus = AccountPartyStatus::debtor;
    // A fixed balance, not derived from the lines below.
    data.partyNetAmount = 1'250'000;
    for (int i = 0; i < lines; ++i) {
        // Every fourth line, from the first, gets a fractional quantity: i = 4 gives 2.5, i = 5
        // gives 6.
        const double quantity = i % 4 ? double(i + 1) : (i + 1) * 0.5;
        const qint64 price = 1000 + 250 * i;
        // The cast drops no fraction: half quantities only meet prices in whole thousands, as 2.5
        // × 2,000 = 5,000 at i = 4.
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

}  // namespace bench
