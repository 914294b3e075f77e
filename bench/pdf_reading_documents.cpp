// Writes the documents that scripts/pdf-readers reads with other programs'
// PDF readers: a party statement, an invoice and a document of common words,
// each as "<name>.pdf" with "<name>.txt" beside it: the text items as they
// were laid out, one a line, pages separated by a form feed.
//   pdf_reading_documents <folder>

#include "PdfBenchDocuments.h"

#include "ui/pdf/PdfDocumentJob.h"
#include "ui/pdf/PdfLayout.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Common words of letters, bills and names, with the marks, joiners and
// ligatures Persian text uses.
PdfMultiPage commonWords(const PdfTheme &theme) {
    const QStringList paragraphs{
        QStringLiteral("سلام، این صورتحساب شما از فروشگاه ما است و مبلغ آن تا پایان ماه پرداخت می‌شود."),
        QStringLiteral("لطفاً مانده حساب خود را با شماره کارت زیر تسویه کنید؛ با سپاس از خرید شما."),
        QStringLiteral("نام مشتری: علی‌اکبر مُحَمَّدی، عبدالله‌زاده و الله‌وردی رضایی"),
        QStringLiteral("خانهٔ اوّل بِه نام مُحَمَّد است و کالاها در انبار هستند."),
        QStringLiteral("تاریخ ۱۴۰۳/۰۱/۲۰ مبلغ ۱,۲۵۰,۰۰۰ تومان مقدار ۳ عدد صفحه ۲ از ۵"),
        QStringLiteral("بدهکار بستانکار مانده شرح تاریخ جمع کل فاکتور فروش خرید"),
        QStringLiteral("کتاب‌ها، خانه‌ای، می‌خواهد، نمی‌شود و بی‌نام در کنار لاله و بلال"),
        QStringLiteral("خرید از Digikala با کد A-17 و شماره 42 ثبت شد."),
    };
    PdfBlocks body;
    for (int i = 0; i < paragraphs.size(); ++i) {
        PdfText paragraph;
        paragraph.text = paragraphs[i];
        paragraph.style = PdfTextStyle{i % 3 == 1, qreal(11 + 2 * (i % 3)), Qt::black};
        body.emplace_back(paragraph);
    }
    PdfTable table;
    table.columns = {{Qt::AlignLeft, false, Qt::LeftToRight}, {Qt::AlignRight, true, Qt::RightToLeft}};
    table.header = {QStringLiteral("مبلغ"), QStringLiteral("شرح")};
    table.headerStyle = PdfTextStyle{true, 12, Qt::black};
    table.rows = {{QStringLiteral("۲,۵۰۰"), QStringLiteral("خرید پیچ و مهره")},
                  {QStringLiteral("-۱۲,۰۰۰"), QStringLiteral("برگشت کالای معیوب")}};
    body.emplace_back(std::move(table));
    PdfMultiPage page = createPdfMultiPage([body] { return body; }, {}, theme);
    page.title = QStringLiteral("واژه‌ها");
    return page;
}

bool write(const PdfMultiPage &document, const QString &folder, const QString &name) {
    const PdfFileResult result = writePdfDocument(document, folder, name, name);
    const QString path = QDir(folder).filePath(name + ".pdf");
    if (!result.isSuccess() ||
        (result.value() != path && !(QFile::remove(path), QFile::rename(result.value(), path)))) {
        std::fprintf(stderr, "%s: not written\n", qPrintable(name));
        return false;
    }
    QStringList pages;
    for (const PdfPage &page : layoutPdfDocument(document).pages) {
        QStringList items;
        for (const PdfItem &item : page.items)
            if (const auto *text = std::get_if<PdfTextItem>(&item.content))
                items << text->text;
        pages << items.join(u'\n');
    }
    QFile words(QDir(folder).filePath(name + ".txt"));
    return words.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           words.write(pages.join(u'\f').toUtf8()) >= 0;
}

}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: pdf_reading_documents <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    PartyStatementPdfData statement = bench::statement(folder, 24);
    statement.partyName = QStringLiteral("علی‌اکبر مُحَمَّدی");
    InvoicePdfData invoice = bench::invoice(folder, 12);
    bool ok = write(partyStatementDocument(statement), folder, QStringLiteral("statement"));
    ok = write(invoicePdfDocument(invoice), folder, QStringLiteral("invoice")) && ok;
    ok = write(commonWords(bench::theme()), folder, QStringLiteral("words")) && ok;
    return ok ? 0 : 1;
}
