// The SMS list sizes each row from its text's height; the quick measure
// (words measured once, lines filled from their widths) must give the
// height a full text layout gives, or the text would be cut or the card
// left with a gap.

#include "banks/BankSmsListModel.h"
#include "banks/BankSmsTileDelegate.h"
#include "ui/AppTheme.h"

#include <QListView>
#include <QTest>

class BankSmsTilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { loadBundledFonts(); }

    void quickHeightIsTheLayoutsHeight_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quick");  // most widths measured without a full layout
        QTest::newRow("short lines") << QStringLiteral("بانک ملت\nحساب 0123456789\nواریز\nمبلغ : 1,250,000\n"
                                                       "1403/09/12-12:40\nمانده: 12,500,000") << true;
        QTest::newRow("one long line") << QStringLiteral(
            "بانک سپه\nمشتری گرامی، برداشت از حساب 2000146 به مبلغ : 1,023,000 ریال در تاریخ 1403/03/07 "
            "ساعت 02:26 انجام شد. مانده حساب شما 5,001,606 ریال است. با تشکر از انتخاب شما") << true;
        QTest::newRow("persian digits") << QStringLiteral("واریز ۱۲۳٬۴۵۶ ریال به حساب ۹۸۷۶۵۴۳۲۱ در ۱۴۰۳/۰۹/۱۲ "
                                                          "مانده ۵٫۵ میلیون؛ پیگیری ۴۴۲۱۹۸۷۶۵۴۳۲۱") << true;
        QTest::newRow("latin with kerning") << QStringLiteral(
            "AVAILABLE BALANCE: To Your Account WAVE Tj 'quoted' \"twice\" LTAVYA 1,000.50 USD; ok: yes") << false;
        QTest::newRow("breaks inside words") << QStringLiteral(
            "الف-ب and/or کارت/حساب (پرداخت)[۱] x!y؟z end- over-the-top http://bank.example/a/b?c=d") << false;
        QTest::newRow("spaces") << QStringLiteral("  leading  and   several    spaces   between\n\n  new "
                                                  "paragraph after an empty line   ") << true;
        QTest::newRow("a word wider than the line") << QStringLiteral(
            "کد: 1234567890123456789012345678901234567890123456789012345678901234567890 پایان") << false;
        QTest::newRow("joiners") << QStringLiteral("می\u200cخواهید می\u200cشود خرید\u200cها مبلغ\u200cها") << true;
        QTest::newRow("emoji and tab") << QStringLiteral("واریز 😀 مبلغ\t500 ✓ → done") << false;
        QTest::newRow("line end last") << QStringLiteral("واریز\nمبلغ : 500\n") << false;
        QTest::newRow("direction marks") << QStringLiteral("\u200fواریز\u200e 500 \u200fریال") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void quickHeightIsTheLayoutsHeight() {
        QFETCH(QString, text);
        QFETCH(bool, quick);
        for (const QFont &font : {appTheme().fontOf(12), appTheme().fontOf(15, 700)}) {
            BankSmsBodyMeasure measure(font);
            int fullAtListWidths = 0;  // a list is 200 px wide or more
            for (int width = 30; width <= 420; width += 3) {
                const int before = measure.fullLayouts();
                const int found = measure.height(text, width);
                const int exact = measure.exactHeight(text, width);
                QVERIFY2(found == exact, qPrintable(QStringLiteral("%1 px wide, %2 px font: %3 against %4")
                                                        .arg(width)
                                                        .arg(font.pixelSize())
                                                        .arg(found)
                                                        .arg(exact)));
                // Kept words give the same answer the second time.
                QCOMPARE(measure.height(text, width), found);
                if (width >= 200 && measure.fullLayouts() > before)
                    ++fullAtListWidths;
            }
            // Of the 74 widths from 200 px, a few fall within the slack of a
            // line's edge.
            if (quick)
                QVERIFY2(fullAtListWidths <= 8, qPrintable(QString::number(fullAtListWidths)));
        }
    }

    // Bank messages as banks write them, their numbers changing the line
    // ends, at every list width.
    void quickHeightOfManyMessages() {
        const QStringList banks{QStringLiteral("ملت"), QStringLiteral("توسعه صادرات"), QStringLiteral("پاسارگاد")};
        BankSmsBodyMeasure measure(appTheme().fontOf(12));
        for (int index = 0; index < 24; ++index) {
            const QString amount = QStringLiteral("%L1").arg(qint64(1000) * (index * 7919 % 90'000 + 1));
            const QString text =
                QStringLiteral("بانک %1\nمشتری گرامی، برداشت از حساب %2 به مبلغ : %3 ریال در تاریخ 1403/%4/12 "
                               "ساعت 1%5:40 انجام شد. مانده حساب شما %6 ریال است.")
                    .arg(banks[index % banks.size()])
                    .arg(1000000 + index * 313)
                    .arg(amount)
                    .arg(index % 12 + 1, 2, 10, QLatin1Char('0'))
                    .arg(index % 10)
                    .arg(QStringLiteral("%L1").arg(qint64(12'500'000) + index * 130'013));
            for (int width = 200; width <= 420; width += 2)
                QCOMPARE(measure.height(text, width), measure.exactHeight(text, width));
        }
    }

    // A row is as tall as its text at the list's width; the height kept
    // with the record follows a change of width.
    void rowHeightFollowsTheWidth() {
        auto sms = std::make_shared<BankSms>();
        sms->body = QStringLiteral("بانک سپه\nمشتری گرامی، برداشت از حساب 2000146 به مبلغ : 1,023,000 ریال در تاریخ "
                                   "1403/03/07 ساعت 02:26 انجام شد.");
        BankSmsListModel model;
        model.setItems({sms});
        BankSmsTileDelegate delegate;
        QStyleOptionViewItem option;
        int previous = 0;
        for (const int width : {600, 300, 600, 250}) {
            option.rect = QRect(0, 0, width, 10);
            const int height = delegate.sizeHint(option, model.index(0)).height();
            const int textWidth = width - 40;
            QCOMPARE(height - delegate.sizeHint(option, model.index(0)).height(), 0);
            QCOMPARE(height, 16 + 24 + 24 + 8 + delegate.bodyMeasure().exactHeight(sms->body, textWidth));
            QVERIFY(height != previous);
            previous = height;
        }
    }
};

QTEST_MAIN(BankSmsTilesTest)
#include "tst_banksmstiles.moc"
