// The shared parts of the forms: the money field, the typing limits of the
// one-line and the several-line text fields, the date-and-time rows, and the
// label and divider helpers.

#include "core/format/DateFormat.h"
#include "core/format/JalaliDate.h"
#include "core/format/LocalClock.h"
#include "core/records/MoneyUnits.h"
#include "support/TestWindow.h"
#include "ui/DateTimeField.h"
#include "ui/FormLabels.h"
#include "ui/JalaliDatePicker.h"
#include "ui/LimitedTextEdit.h"
#include "ui/SearchField.h"
#include "ui/MoneyField.h"
#include "ui/TextButton.h"
#include "ui/TimePicker.h"
#include "ui/TypingLimit.h"

#include <QClipboard>
#include <QImage>
#include <QFrame>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextBlock>

Q_DECLARE_METATYPE(BookCurrency)
Q_DECLARE_METATYPE(TypedMoneyStatus)

namespace {

QString repeated(QChar c, int count) {
    return QString(count, c);
}

}  // namespace

class FormPartsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWindow> ui;
    Page *page = nullptr;

private Q_SLOTS:
    void init() {
        ui = std::make_unique<TestWindow>();
        page = ui->open(new Page);
    }
    void cleanup() {
        ui.reset();
        page = nullptr;
    }

    // What the field shows and reads after the user's keys and pastes. The
    // "pasted" column goes in at the cursor after the typed keys.
    void moneyFieldGroupsCapsAndKeepsWhatIsTyped_data() {
        QTest::addColumn<BookCurrency>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("cursor");  // before the paste; -1: at the end
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<TypedMoneyStatus>("status");
        QTest::addColumn<qint64>("rial");
        const auto rial = BookCurrency::rial;
        const auto toman = BookCurrency::toman;
        const auto ok = TypedMoneyStatus::amount;
        const auto bad = TypedMoneyStatus::invalid;

        QTest::newRow("grouped while typing") << rial << "1234567" << -1 << "" << "۱,۲۳۴,۵۶۷" << ok << qint64(1234567);
        QTest::newRow("persian keys") << toman << "۲۵۰۰۰" << -1 << "" << "۲۵,۰۰۰" << ok << qint64(250000);
        // A typed point stays and is refused, never dropped into 30,000,005.
        QTest::newRow("point stays") << rial << "3000000.5" << -1 << "" << "۳,۰۰۰,۰۰۰.۵" << bad << qint64(0);
        QTest::newRow("persian point stays") << toman << "12" << -1 << "٫5" << "۱۲٫۵" << bad << qint64(0);
        QTest::newRow("minus stays") << rial << "-500" << -1 << "" << "-۵۰۰" << bad << qint64(0);
        // The caps: 16 digits in Rial, 15 in Toman (the largest amounts' lengths).
        QTest::newRow("typing stops at the cap") << rial << repeated(u'9', 25) << -1 << "" << "۹,۹۹۹,۹۹۹,۹۹۹,۹۹۹,۹۹۹"
                                                 << bad << qint64(0);
        QTest::newRow("toman cap, at the bound") << toman << QString(QLatin1Char('1') + repeated(u'0', 19)) << -1 << ""
                                                 << "۱۰۰,۰۰۰,۰۰۰,۰۰۰,۰۰۰" << ok << largestAmountRial;
        QTest::newRow("paste cut to the cap") << rial << "" << -1 << "1000000000000000999999" << "۱,۰۰۰,۰۰۰,۰۰۰,۰۰۰,۰۰۰"
                                              << ok << largestAmountRial;
        QTest::newRow("paste cut, separators not counted")
            << toman << "" << -1 << "100,000,000,000,000,123" << "۱۰۰,۰۰۰,۰۰۰,۰۰۰,۰۰۰" << ok << largestAmountRial;
        // Pasted in front of 13 digits: the first two pasted digits fit.
        QTest::newRow("paste in front keeps its first digits")
            << toman << QString(QLatin1Char('5') + repeated(u'0', 12)) << 0 << "1234" << "۱۲۵,۰۰۰,۰۰۰,۰۰۰,۰۰۰" << bad
            << qint64(0);
        QTest::newRow("paste at the cap does nothing") << toman << repeated(u'5', 15) << -1 << "7"
                                                       << "۵۵۵,۵۵۵,۵۵۵,۵۵۵,۵۵۵" << bad << qint64(0);
    }
    void moneyFieldGroupsCapsAndKeepsWhatIsTyped() {
        QFETCH(BookCurrency, unit);
        QFETCH(QString, typed);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(TypedMoneyStatus, status);
        QFETCH(qint64, rial);
        auto *field = new MoneyField(unit, QStringLiteral("مبلغ"), QString(), page);
        field->show();
        QLineEdit *edit = field->lineEdit();
        edit->setFocus();
        typeText(edit, typed);
        if (!pasted.isEmpty()) {
            if (cursor >= 0)
                edit->setCursorPosition(cursor);
            edit->insert(pasted);  // what a paste does with the clipboard's text
        }
        QCOMPARE(field->text(), shown);
        const TypedMoney read = field->read();
        QCOMPARE(read.status, status);
        QCOMPARE(read.rial, rial);
    }

    void moneyFieldKeepsTheCursorAndTheProgramsText() {
        auto *field = new MoneyField(BookCurrency::rial, QStringLiteral("مبلغ"), QString(), page);
        field->show();
        QLineEdit *edit = field->lineEdit();
        edit->setFocus();
        typeText(edit, QStringLiteral("1234"));
        QCOMPARE(field->text(), QStringLiteral("۱,۲۳۴"));
        // A digit typed after the first one: the cursor stays behind it.
        edit->setCursorPosition(1);
        typeText(edit, QStringLiteral("9"));
        QCOMPARE(field->text(), QStringLiteral("۱۹,۲۳۴"));
        QCOMPARE(edit->cursorPosition(), 3);  // before the same digits as before the regrouping

        field->setAmount(largestAmountRial);
        QCOMPARE(field->read().rial, largestAmountRial);
        field->setText(QStringLiteral("12.5"));  // the program's text is kept as given
        QCOMPARE(field->text(), QStringLiteral("12.5"));
        QCOMPARE(field->read().status, TypedMoneyStatus::invalid);
    }

    // One limit for a line: typing stops, a paste is cut to fit, the
    // program's longer text stays whole and may only get shorter.
    void lineLimitCutsAPaste_data() {
        QTest::addColumn<QString>("given");  // set by the program
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::newRow("cut at the end") << "" << 0 << "abcdefgh" << "abcde";
        QTest::newRow("cut in the middle") << "ab" << 1 << "xyz12" << "axyzb";
        QTest::newRow("persian") << "سلام" << 4 << " دنیا" << "سلام ";
        QTest::newRow("at the limit: nothing") << "abcde" << 2 << "x" << "abcde";
        QTest::newRow("no half surrogate pair") << "abcd" << 4 << "😀" << "abcd";
        QTest::newRow("longer given text kept") << "abcdefg" << 7 << "x" << "abcdefg";
        QTest::newRow("fits") << "ab" << 2 << "cde" << "abcde";
    }
    void lineLimitCutsAPaste() {
        QFETCH(QString, given);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        auto *edit = new QLineEdit(page);
        setTypingLimit(edit, 5);
        edit->setText(given);
        QCOMPARE(edit->text(), given);
        edit->setCursorPosition(cursor);
        edit->insert(pasted);
        QCOMPARE(edit->text(), result);
    }

    void lineLimitStopsTyping() {
        auto *edit = new QLineEdit(page);
        edit->show();
        edit->setFocus();
        setTypingLimit(edit, 5);
        typeText(edit, QStringLiteral("abcdefg"));
        QCOMPARE(edit->text(), QStringLiteral("abcde"));
        edit->setText(QStringLiteral("یک نام بلند"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("یک نام بلن"));
        setTypingLimit(edit, 0);
        typeText(edit, QStringLiteral("xy"));
        QCOMPARE(edit->text(), QStringLiteral("یک نام بلنxy"));
    }

    void textLimitForLines_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::newRow("typing stops") << "" << 0 << "0123456789abc" << "" << "0123456789";
        QTest::newRow("paste cut") << "" << 0 << "" << "0123456789abc" << "0123456789";
        QTest::newRow("paste cut in the middle") << "ab" << 1 << "" << "12345678xyz" << "a12345678b";
        QTest::newRow("line breaks count") << "" << 0 << "" << "12\n34\n5678\nabc" << "12\n34\n5678";
        QTest::newRow("at the limit: nothing") << "0123456789" << 3 << "" << "x" << "0123456789";
        QTest::newRow("longer given text kept") << "0123456789abcdef" << 16 << "x" << "" << "0123456789abcdef";
    }
    void textLimitForLines() {
        QFETCH(QString, given);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        auto *edit = new LimitedTextEdit(3, 10, page);
        edit->show();
        edit->setFocus();
        edit->setText(given);
        QCOMPARE(edit->text(), given);
        QTextCursor at = edit->textCursor();
        at.setPosition(cursor);
        edit->setTextCursor(at);
        typeText(edit, typed);
        if (!pasted.isEmpty()) {
            QApplication::clipboard()->setText(pasted);
            edit->paste();
        }
        QCOMPARE(edit->text(), result);
    }

    // Text fields start their text where the form's lines start (the right
    // in a right-to-left form), whatever the text's own direction: Persian
    // words, Persian digits, a Latin name.
    void textStartsAtTheLinesStart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightToLeft");
        for (const bool rtl : {true, false}) {
            const char *form = rtl ? "right-to-left form" : "left-to-right form";
            QTest::addRow("%s, Persian words", form) << QStringLiteral("برداشت از حساب") << rtl;
            QTest::addRow("%s, Persian digits", form) << QStringLiteral("۵۰۰,۰۰۰") << rtl;
            QTest::addRow("%s, Latin name", form) << QStringLiteral("Bank Mellat") << rtl;
        }
    }
    void textStartsAtTheLinesStart() {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        page->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const auto onStartSide = [&](int x, int width) { return rightToLeft ? x > width / 2 : x < width / 2; };

        // The search field: its cursor before and after the text.
        struct Probe : SearchField {
            using SearchField::SearchField;
            using QLineEdit::cursorRect;
        };
        auto *search = new Probe(QStringLiteral("جستجو در مبالغ"), page);
        search->resize(400, 40);
        search->show();
        search->setText(text);
        for (const int at : {0, int(text.size())}) {
            search->setCursorPosition(at);
            search->grab();  // the field places its text when it paints
            QVERIFY2(onStartSide(search->cursorRect().center().x(), search->width()),
                     qPrintable(QStringLiteral("search, cursor %1 at x %2").arg(at).arg(search->cursorRect().x())));
        }

        // The text of several lines (a description), on each of its lines.
        auto *edit = new LimitedTextEdit(3, 100, page);
        edit->resize(400, edit->height());
        edit->show();
        edit->setText(text + QLatin1Char('\n') + QStringLiteral("پرداخت"));
        for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
            QTextCursor cursor(block);
            for (const auto move : {QTextCursor::StartOfBlock, QTextCursor::EndOfBlock}) {
                cursor.movePosition(move);
                const int x = edit->cursorRect(cursor).center().x();
                QVERIFY2(onStartSide(x, edit->viewport()->width()),
                         qPrintable(QStringLiteral("line \"%1\" at x %2").arg(block.text()).arg(x)));
            }
        }
    }

    void textLimitForLinesShortensAndUndoes() {
        auto *edit = new LimitedTextEdit(3, 10, page);
        QCOMPARE(edit->height(), edit->fontMetrics().lineSpacing() * 3 + 16);
        edit->show();
        edit->setFocus();
        edit->setText(QStringLiteral("0123456789abcdef"));
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("0123456789abcde"));
        // A cut paste is undone in one step.
        edit->setText(QStringLiteral("abc"));
        edit->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(QStringLiteral("defghijklmnop"));
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("abcdefghij"));
        edit->undo();
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        // A rich paste goes in as its text.
        auto *rich = new QMimeData;
        rich->setHtml(QStringLiteral("<b>x</b>"));
        rich->setText(QStringLiteral("x"));
        QApplication::clipboard()->setMimeData(rich);
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("abcx"));
        QTextCursor pasted(edit->document());
        pasted.setPosition(4);
        QVERIFY(pasted.charFormat().fontWeight() != QFont::Bold);
        // Any other insertion is cut after it.
        edit->insertPlainText(QStringLiteral("0123456789"));
        QCOMPARE(edit->text(), QStringLiteral("abcx012345"));
    }

    // Picking a day keeps the time (to the minute) and its time zone;
    // picking a time keeps the day and the time zone. A date in UTC or at an
    // offset (a record's date) is held on the local clock first: the user
    // picks their own day and hour.
    void dateTimeFieldKeepsWhatIsNotPicked_data() {
        QTest::addColumn<QDateTime>("given");
        const QDate day(2024, 3, 10);
        QTest::newRow("local") << QDateTime(day, QTime(14, 37, 21));
        QTest::newRow("utc") << QDateTime(day, QTime(23, 5, 9), Qt::UTC);
        QTest::newRow("offset") << QDateTime(day, QTime(0, 45), Qt::OffsetFromUTC, 12600);
    }
    void dateTimeFieldKeepsWhatIsNotPicked() {
        QFETCH(QDateTime, given);
        auto *field = new DateTimeField(given, page);
        QSignalSpy changed(field, &DateTimeField::dateTimeChanged);
        const QDateTime held = field->dateTime();
        QCOMPARE(held, given);
        QCOMPARE(held.date(), onLocalClock(given).date());
        QCOMPARE(held.time(), onLocalClock(given).time());
        QVERIFY(held.timeSpec() != Qt::UTC && held.timeSpec() != Qt::OffsetFromUTC);

        const QDate picked(2023, 12, 1);
        field->applyPickedDate(picked);
        QDateTime now = field->dateTime();
        QCOMPARE(now.date(), picked);
        QCOMPARE(now.time(), QTime(held.time().hour(), held.time().minute()));
        QCOMPARE(now.timeSpec(), held.timeSpec());
        QCOMPARE(now.offsetFromUtc(), held.offsetFromUtc());

        field->applyPickedTime(QTime(8, 9, 59));
        now = field->dateTime();
        QCOMPARE(now.date(), picked);
        QCOMPARE(now.time(), QTime(8, 9));
        QCOMPARE(now.timeSpec(), held.timeSpec());
        QCOMPARE(now.offsetFromUtc(), held.offsetFromUtc());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().first().toDateTime(), now);

        // An invalid answer changes nothing.
        field->applyPickedDate(QDate());
        field->applyPickedTime(QTime());
        QCOMPARE(field->dateTime(), now);
        QCOMPARE(changed.size(), 2);
    }

    // The bank form's time value alone (minute, " : ", hour) is laid out
    // right to left like the form, so 12:51 reads "12 : 51" on the screen,
    // the hour on the left: it paints as the same text after a
    // right-to-left mark does in a plain label.
    void timeValueReadsHourOnTheLeft_data() {
        QTest::addColumn<QTime>("time");
        QTest::newRow("12:51") << QTime(12, 51);
        QTest::newRow("9:05") << QTime(9, 5);
    }
    void timeValueReadsHourOnTheLeft() {
        QFETCH(QTime, time);
        DateTimeFieldSetup setup;
        setup.captionApart = true;
        setup.paddedTime = false;
        auto *field = new DateTimeField(QDateTime(QDate(2024, 3, 10), time), page, setup);
        field->show();
        QLabel *value = field->timeLabel();
        QCOMPARE(value->text(), formatTimeUnpadded(time));
        QCOMPARE(value->layoutDirection(), Qt::RightToLeft);
        auto *reference = new QLabel(page);
        reference->setTextFormat(Qt::PlainText);
        reference->setFont(value->font());
        reference->setText(QChar(0x200F) + value->text());
        reference->resize(value->size());
        const QImage shown = value->grab().toImage();
        const QImage expected = reference->grab().toImage();
        QCOMPARE(shown.size(), expected.size());
        QVERIFY(shown == expected);
    }

    // Without a held date-time: a day at 00:00, or today at the time.
    void dateTimeFieldWithoutAValue() {
        QCOMPARE(DateTimeField::withPickedDate(QDateTime(), QDate(2024, 1, 2)), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        QCOMPARE(DateTimeField::withPickedTime(QDateTime(), QTime(7, 30, 5)).time(), QTime(7, 30));
        auto *field = new DateTimeField(QDateTime(), page);
        QCOMPARE(field->dateLabel()->text(), QStringLiteral("تاریخ: "));
        QCOMPARE(field->timeLabel()->text(), QStringLiteral("ساعت: "));
    }

    // The buttons open the sheets, whose answers go through the same rule;
    // the labels show the texts of the date formats, under the names given.
    // A record's date (in UTC) shows and is picked on the local clock (the
    // tests' clock is 3:30 ahead: 09:05 UTC is 12:35).
    void dateTimeFieldThroughTheSheets() {
        const QDateTime record(QDate(2024, 3, 10), QTime(9, 5), Qt::UTC);
        const QDateTime held = onLocalClock(record);
        DateTimeFieldSetup setup;
        setup.dateLabelName = QStringLiteral("bankDate");
        setup.timeLabelName = QStringLiteral("bankTime");
        setup.dateCaption = QStringLiteral("تاریخ : ");
        setup.captionApart = true;
        setup.paddedTime = false;
        auto *field = new DateTimeField(record, page, setup);
        auto *dateLabel = page->findChild<QLabel *>(QStringLiteral("bankDate"));
        auto *timeLabel = page->findChild<QLabel *>(QStringLiteral("bankTime"));
        QVERIFY(dateLabel && timeLabel);
        QCOMPARE(dateLabel->text(), formatJalaliDate(held));
        QCOMPARE(timeLabel->text(), formatTimeUnpadded(held.time()));
        QCOMPARE(dateLabel->textFormat(), Qt::PlainText);

        QTest::mouseClick(field->dateButton(), Qt::LeftButton);
        auto *layer = qobject_cast<ModalLayer *>(ui->overlays()->topModalLayer());
        QVERIFY(layer);
        auto *datePicker = qobject_cast<JalaliDatePicker *>(layer->content());
        QVERIFY(datePicker);
        const JalaliDate day{JalaliDate::today().year - 1, 1, 15};
        datePicker->setSelected(day);
        QTest::mouseClick(datePicker->confirmButton(), Qt::LeftButton);
        TestWindow::settle();
        QCOMPARE(field->dateTime(), QDateTime(day.toDate(), held.time()));

        QTest::mouseClick(field->timeButton(), Qt::LeftButton);
        layer = qobject_cast<ModalLayer *>(ui->overlays()->topModalLayer());
        QVERIFY(layer);
        auto *timePicker = qobject_cast<TimePicker *>(layer->content());
        QVERIFY(timePicker);
        QCOMPARE(timePicker->selected(), held.time());  // starts at the held time
        timePicker->setSelected(QTime(21, 40));
        QTest::mouseClick(timePicker->confirmButton(), Qt::LeftButton);
        TestWindow::settle();
        const QDateTime expected(day.toDate(), QTime(21, 40));
        QCOMPARE(field->dateTime(), expected);
        QCOMPARE(timeLabel->text(), QStringLiteral("۴۰ : ۲۱"));

        // The padded form of the other forms.
        auto *padded = new DateTimeField(expected, page);
        QCOMPARE(padded->dateLabel()->objectName(), QStringLiteral("dateLabel"));
        QCOMPARE(padded->dateLabel()->text(), QStringLiteral("تاریخ: ") + formatJalaliDate(expected));
        QCOMPARE(padded->timeLabel()->text(), QStringLiteral("ساعت: ") + formatTime(expected));
    }

    void labelsArePlainTextAndDividersThemed() {
        const QString markup = QStringLiteral("<b>نام</b>");
        QLabel *plain = plainLabel(markup, page);
        QCOMPARE(plain->textFormat(), Qt::PlainText);
        QCOMPARE(plain->text(), markup);
        const QFont font = appTheme().fontOf(15, 500);
        QLabel *coloured = plainLabel(markup, font, page, appTheme().danger, LabelWrap::words);
        QCOMPARE(coloured->textFormat(), Qt::PlainText);
        QCOMPARE(coloured->font().pixelSize(), font.pixelSize());
        QCOMPARE(coloured->font().weight(), font.weight());
        QCOMPARE(coloured->palette().color(QPalette::WindowText), appTheme().danger);
        QVERIFY(coloured->wordWrap());
        QCOMPARE(coloured->alignment(), Qt::AlignLeading | Qt::AlignTop);
        QLabel *styled = plainLabel(markup, TextStyle::titleMedium, page);
        QCOMPARE(styled->font().pixelSize(), appTheme().font(TextStyle::titleMedium).pixelSize());
        QCOMPARE(styled->palette().color(QPalette::WindowText), appTheme().color(TextStyle::titleMedium));
        QVERIFY(!styled->wordWrap());

        QFrame *line = divider(page);
        QCOMPARE(line->frameShape(), QFrame::HLine);
        QCOMPARE(line->maximumHeight(), 1);
        QVERIFY(line->styleSheet().contains(styleSheetColor(appTheme().outlineVariant)));
    }
};

QTEST_MAIN(FormPartsTest)
#include "tst_formparts.moc"
