// The Jalali date picker, the time picker and the book switcher row: the
// range of years offered, the answer given for each way a picker ends, and
// what a tap on each part of a row asks for.
#include "UiFixture.h"

#include "core/records/Book.h"
#include "core/format/PersianDigits.h"
#include "ui/BookSwitcherTile.h"
#include "ui/ContactPicker.h"
#include "ui/ContactPickerSheet.h"
#include "ui/ElidedLabel.h"
#include "ui/JalaliDatePicker.h"
#include "ui/JalaliMonthGrid.h"
#include "ui/PickerSheets.h"
#include "ui/TimePicker.h"
#include "ui/TimeUnitSpinner.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

// Opens each picker in a test window, works it with clicks and keys, and counts the calls to its
// answer handler as well as keeping the value. An empty answer means the user left without
// choosing, while no call at all is expected only when the page has gone. The book row is tested
// through its signals, and the contact file through the overlay, sheet or banner that follows the
// call. The macro here lets JalaliDate be a column type in the data tables.
Q_DECLARE_METATYPE(JalaliDate)

namespace {

// Records what a date picker answers. The count is kept apart from the value because an empty
// `last` alone cannot tell "answered with nothing" from "never answered".
struct DateAnswers {
    int count = 0;
    std::optional<JalaliDate> last;
    // The handler captures `this`, so answers land in the object it was taken from; a copy of that
    // object would not see them.
    JalaliDateHandler handler() {
        return [this](std::optional<JalaliDate> date) {
            ++count;
            last = date;
        };
    }
};

// Gives nullptr both for a missing layer and for content of another type, so a test can stop at
// QVERIFY instead of crashing.
JalaliDatePicker *pickerIn(ModalLayer *layer) {
    return layer ? qobject_cast<JalaliDatePicker *>(layer->content()) : nullptr;
}

}  // namespace

class PickersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dateDialogOffersOnlyTheGivenYears_data();
    void dateDialogOffersOnlyTheGivenYears();
    void dateDialogAnswers_data();
    void dateDialogAnswers();
    void dateDialogAnswersNothingOnceItsPageIsGone();
    void monthGridIsPersianAndStartsOnSaturday();

    void timeDialogAnswers_data();
    void timeDialogAnswers();

    void bookRowAsksForWhatWasTapped();
    void bookRowEndsALongNameInAnEllipsis();

    void contactFileIsReadOffTheUiThread_data();
    void contactFileIsReadOffTheUiThread();
};

// An initial date outside the offered years is moved to the nearest end: 1385/5/5 becomes the
// first day of 1391, and 1405/2/2 the last day of 1403, which is a leap year with 30 days in
// Esfand. In the last row the range ends before it starts, so only 1391 is left.
void PickersTest::dateDialogOffersOnlyTheGivenYears_data() {
    QTest::addColumn<JalaliDate>("initial");
    QTest::addColumn<int>("lastYear");
    QTest::addColumn<JalaliDate>("shown");
    QTest::newRow("inside") << JalaliDate{1400, 7, 12} << 1403 << JalaliDate{1400, 7, 12};
    QTest::newRow("before the first year") << JalaliDate{1385, 5, 5} << 1403 << JalaliDate{1391, 1, 1};
    QTest::newRow("after the last year") << JalaliDate{1405, 2, 2} << 1403 << JalaliDate{1403, 12, 30};
    QTest::newRow("last year before the first") << JalaliDate{1390, 1, 1} << 1380 << JalaliDate{1391, 1, 1};
}

void PickersTest::dateDialogOffersOnlyTheGivenYears() {
    QFETCH(JalaliDate, initial);
    QFETCH(int, lastYear);
    QFETCH(JalaliDate, shown);
    UiWindow ui;
    DateAnswers answers;
    JalaliDatePicker *picker = pickerIn(showJalaliDatePickerSheet(ui.page, initial, lastYear, answers.handler()));
    QVERIFY(picker);
    QCOMPARE(picker->selected(), shown);

    const QList<int> years = picker->offeredYears();
    QCOMPARE(years.first(), 1391);
    QCOMPARE(years.last(), std::max(lastYear, 1391));
    // Checks that no year is missing or doubled: with 1403 as the last year there are 1403 - 1391
    // + 1 = 13 years, with 1380 just one.
    QCOMPARE(years.size(), years.last() - 1391 + 1);

    // No month before Farvardin 1391 or after Esfand of the last year.
    while (picker->canShowPreviousMonth())
        picker->showPreviousMonth();
    QCOMPARE(picker->shownYear(), 1391);
    QCOMPARE(picker->shownMonth(), 1);
    // Called at the first month although canShowPreviousMonth() is false: it must have no effect,
    // not fall back to 1390.
    picker->showPreviousMonth();
    QCOMPARE(picker->shownYear(), 1391);
    while (picker->canShowNextMonth())
        picker->showNextMonth();
    QCOMPARE(picker->shownYear(), years.last());
    QCOMPARE(picker->shownMonth(), 12);
    // A year that is not offered must not bring the selection below 1391.
    picker->chooseYear(1390);
    QVERIFY(picker->selected().year >= 1391);
    // Today cannot be picked when its year is not offered.
    QCOMPARE(picker->todayButton()->isEnabled(), JalaliDate::today().year <= years.last());
    // Browsing months and choosing a year are no answers.
    QCOMPARE(answers.count, 0);
}

// `answered` tells whether the one call carries a date; for the last two rows the handler is still
// called, with an empty value.
void PickersTest::dateDialogAnswers_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("answered");
    QTest::newRow("confirm") << "confirm" << true;
    QTest::newRow("return on the grid") << "return" << true;
    QTest::newRow("today") << "today" << true;
    QTest::newRow("tap outside") << "barrier" << false;
    QTest::newRow("escape") << "escape" << false;
}

void PickersTest::dateDialogAnswers() {
    QFETCH(QString, ending);
    QFETCH(bool, answered);
    UiWindow ui;
    DateAnswers answers;
    // Keeps the current year within the range, or the today button would be disabled and the
    // "today" row would fail.
    const int lastYear = std::max(1403, JalaliDate::today().year);
    ModalLayer *layer = showJalaliDatePickerSheet(ui.page, JalaliDate{1402, 3, 10}, lastYear, answers.handler());
    JalaliDatePicker *picker = pickerIn(layer);
    QVERIFY(picker);
    QCOMPARE(layer->barrierColor(), appTheme().sheetBarrier);

    // The user taps day 21 of the month shown.
    JalaliMonthGrid *grid = picker->monthGrid();
    // The tap only selects. Had it answered too, the count of 1 checked at the end would be
    // exceeded.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->dayRect(21).center());
    QCOMPARE(picker->selected(), (JalaliDate{1402, 3, 21}));

    JalaliDate expected{1402, 3, 21};
    if (ending == QLatin1String("confirm")) {
        QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    } else if (ending == QLatin1String("return")) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Left);  // right to left: the next day
        expected = {1402, 3, 22};
        QTest::keyClick(grid, Qt::Key_Return);
    } else if (ending == QLatin1String("today")) {
        // This button answers at once with today's date, dropping the tapped day, with no press on
        // confirm.
        expected = JalaliDate::today();
        QTest::mouseClick(picker->todayButton(), Qt::LeftButton);
    } else if (ending == QLatin1String("barrier")) {
        // Near the corner of the layer, outside the picker itself.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    // Holds for each ending: one call, never two and never none.
    QCOMPARE(answers.count, 1);
    QCOMPARE(answers.last.has_value(), answered);
    if (answered)
        QCOMPARE(*answers.last, expected);
    // Checked before settle(), while the closing layer is still there to ask; afterwards it may be
    // deleted.
    QVERIFY(layer->isClosing());
    UiWindow::settle();
    QVERIFY(!ui.overlays()->hasModalLayer());
}

// Unlike a tap outside, the loss of the page calls the handler not even with an empty value, since
// what the handler refers to may have gone with the page.
void PickersTest::dateDialogAnswersNothingOnceItsPageIsGone() {
    UiWindow ui;
    auto *page = new Page;
    ui.window->navigator()->push(page);
    DateAnswers answers;
    // The short form takes no date and no last year: the checks below expect today selected and
    // the current year as the last one.
    QPointer<ModalLayer> layer = pickJalaliDate(page, answers.handler());
    QVERIFY(layer);
    JalaliDatePicker *picker = pickerIn(layer);
    QCOMPARE(picker->selected(), JalaliDate::today());
    QCOMPARE(picker->offeredYears().last(), JalaliDate::today().year);
    QVERIFY(picker->todayButton()->isEnabled());
    ui.window->navigator()->pop();
    UiWindow::settle();
    QVERIFY(!layer);
    QCOMPARE(answers.count, 0);
}

void PickersTest::monthGridIsPersianAndStartsOnSaturday() {
    UiWindow ui;
    DateAnswers answers;
    // 1 Farvardin 1403 was Wednesday 20 March 2024.
    JalaliDatePicker *picker = pickerIn(showJalaliDatePickerSheet(ui.page, JalaliDate{1403, 1, 1}, 1403, answers.handler()));
    QVERIFY(picker);
    // Columns count from Saturday as 0, so Sunday is 1 and Wednesday 4.
    QCOMPARE(JalaliMonthGrid::columnOf(QDate(2024, 3, 20)), 4);
    QCOMPARE(JalaliMonthGrid::columnOf(QDate(2024, 3, 23)), 0);  // Saturday
    JalaliMonthGrid *grid = picker->monthGrid();
    // Day 1 is in column 4, so days 2 and 3 fill columns 5 and 6 and day 4, a Saturday, opens the
    // second row. The position checks below follow from this.
    QCOMPARE(grid->firstColumn(), 4);
    // Right to left: Saturday (day 4) at the right of Sunday (day 5).
    QVERIFY(grid->dayRect(4).x() > grid->dayRect(5).x());
    QCOMPARE(grid->dayRect(4).y(), grid->dayRect(5).y());
    // Day 3 is the Friday that ends the first row, so day 4 must lie lower.
    QVERIFY(grid->dayRect(4).y() > grid->dayRect(3).y());

    auto *monthYear = picker->findChild<QToolButton *>(QStringLiteral("monthYear"));
    QCOMPARE(monthYear->text(), QStringLiteral("فروردین ") + toPersianDigits(QStringLiteral("1403")));
    auto *chosen = picker->findChild<QLabel *>(QStringLiteral("chosenDay"));
    QCOMPARE(chosen->text(), QStringLiteral("چهار شنبه ۱ فروردین"));
    // Only the shown month moves on; the heading button fetched earlier must follow it.
    picker->showNextMonth();
    QCOMPARE(monthYear->text(), QStringLiteral("اردیبهشت ") + toPersianDigits(QStringLiteral("1403")));
}

// From 9:07, one step up in hours and one step down in minutes give 10:06.
void PickersTest::timeDialogAnswers_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QTime>("expected");  // invalid: no answer
    QTest::newRow("confirm after a step") << "confirm" << QTime(10, 6);
    QTest::newRow("tap outside") << "barrier" << QTime();
    QTest::newRow("escape") << "escape" << QTime();
}

void PickersTest::timeDialogAnswers() {
    QFETCH(QString, ending);
    QFETCH(QTime, expected);
    UiWindow ui;
    int count = 0;
    std::optional<QTime> answer;
    // The handler writes to locals of this test, and the count shows whether it was called once
    // even when the time is empty.
    ModalLayer *layer = showTimePickerSheet(ui.page, QTime(9, 7), [&](std::optional<QTime> time) {
        ++count;
        answer = time;
    });
    auto *picker = qobject_cast<TimePicker *>(layer->content());
    QVERIFY(picker);
    QCOMPARE(picker->selected(), QTime(9, 7));
    QTest::mouseClick(picker->hours()->upButton(), Qt::LeftButton);
    QTest::mouseClick(picker->minutes()->downButton(), Qt::LeftButton);
    QCOMPARE(picker->selected(), QTime(10, 6));
    // Hours and minutes run round.
    picker->hours()->setValue(23);
    // One step past 23 gives 0. The hour is then set back to 10, since the confirm row expects
    // 10:06.
    picker->hours()->step(1);
    QCOMPARE(picker->hours()->value(), 0);
    picker->hours()->setValue(10);

    if (ending == QLatin1String("confirm"))
        QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    else if (ending == QLatin1String("barrier"))
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    QCOMPARE(count, 1);
    // An invalid QTime in the table stands for an empty answer, so both must agree before the
    // value is compared.
    QCOMPARE(answer.has_value(), expected.isValid());
    if (answer)
        QCOMPARE(*answer, expected);
}

void PickersTest::bookRowAsksForWhatWasTapped() {
    UiWindow ui;
    auto current = std::make_shared<Book>();
    current->id = QStringLiteral("b1");
    current->name = QStringLiteral("<b>دفتر</b> فروشگاه");
    current->currency = QStringLiteral("تومان");
    // A copy that differs only in its id, so isCurrent() cannot tell the two rows apart by name or
    // currency.
    auto other = std::make_shared<Book>(*current);
    other->id = QStringLiteral("b2");

    auto *row = new BookSwitcherTile(current, current, 0, ui.page);
    auto *otherRow = new BookSwitcherTile(other, current, 1, ui.page);
    // No layout places the row here, so it gets its size by hand; the click in its middle depends
    // on it.
    row->setGeometry(0, 0, 375, 64);
    row->show();
    QVERIFY(row->isCurrent());
    QVERIFY(!otherRow->isCurrent());
    // The name holds tags, which must appear as typed and not turn into bold text.
    QCOMPARE(row->nameLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(row->nameLabel()->text(), current->name);

    QSignalSpy select(row, &BookSwitcherTile::selectRequested);
    QSignalSpy edit(row, &BookSwitcherTile::editRequested);
    QSignalSpy remove(row, &BookSwitcherTile::deleteRequested);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    QTest::mouseClick(row->editButton(), Qt::LeftButton);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    // Still 1 after three clicks: a tap on the edit or delete button must not select the book as
    // well.
    QCOMPARE(select.size(), 1);
    QCOMPARE(edit.size(), 1);
    QCOMPARE(remove.size(), 1);

    // No current book: no row is marked.
    BookSwitcherTile orphan(other, nullptr, 0);
    QVERIFY(!orphan.isCurrent());
}

void PickersTest::bookRowEndsALongNameInAnEllipsis() {
    UiWindow ui;
    auto book = std::make_shared<Book>();
    book->id = QStringLiteral("b1");
    book->name = QStringLiteral("دفتر حساب فروشگاه مرکزی شعبه شمال شرق تهران");
    book->currency = QStringLiteral("تومان");
    auto *row = new BookSwitcherTile(book, book, 0, ui.page);
    // Too narrow for the long name beside the two buttons, which forces the label to shorten it.
    row->setGeometry(0, 0, 300, 64);
    row->show();
    // The label has a width only after the row's layout has run, and isElided() depends on that
    // width.
    QTRY_VERIFY(row->nameLabel()->width() > 0);
    auto *name = qobject_cast<ElidedLabel *>(row->nameLabel());
    QVERIFY(name);
    QVERIFY(name->isElided());
    // Only the drawing is shortened.
    QCOMPARE(name->text(), book->name);  // the whole name stays the label's text
    // The buttons keep their room inside the row.
    QVERIFY(row->rect().contains(row->editButton()->geometry()));
    QVERIFY(row->rect().contains(row->deleteButton()->geometry()));
    // The name gives way to the buttons, not the other way round: it may not reach under the edit
    // button.
    QVERIFY(!name->geometry().intersects(row->editButton()->geometry()));
}

// The picked vCard file is read and parsed on a thread of its own: the call
// returns at once with the busy overlay shown, and the answer comes later.
// A named pipe is refused without waiting for a writer.
void PickersTest::contactFileIsReadOffTheUiThread_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("answer");  // the contact's name; "sheet" for the picker sheet
    QTest::addColumn<QString>("banner");
    // The name is quoted-printable and split over two lines; the "=" at the line end joins them. A
    // parser that takes the lines one by one would lose the second letter that the rows below
    // expect.
    const QByteArray one = "BEGIN:VCARD\nFN;ENCODING=QUOTED-PRINTABLE:=D8=B3=\n=D8=A7\nTEL:0912\nEND:VCARD\n";
    QTest::newRow("one contact") << "file" << one << QStringLiteral("سا") << QString();
    QTest::newRow("two contacts") << "file" << one + one << QStringLiteral("sheet") << QString();
    // A readable file with no card in it gives an empty answer and its own message, different from
    // that of a file that could not be read.
    QTest::newRow("no contact") << "file" << QByteArray("name,phone\n") << QString()
                                << QStringLiteral("در این فایل مخاطبی پیدا نشد");
    QTest::newRow("a named pipe") << "pipe" << QByteArray() << QString() << QStringLiteral("فایل مخاطبین خوانده نشد");
}

void PickersTest::contactFileIsReadOffTheUiThread() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, file);
    QFETCH(QString, answer);
    QFETCH(QString, banner);
    UiWindow ui;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contacts.vcf"));
    if (kind == QLatin1String("pipe")) {
        // Creates the pipe with no writer, so a plain blocking open for reading would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        // Local to this block, so the file is flushed and closed before the picker reads it.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }

    int answers = 0;
    std::optional<DeviceContact> picked;
    pickContactFromFile(ui.page, path, [&](const std::optional<DeviceContact> &contact) {
        ++answers;
        picked = contact;
    });
    // Still 0 right after the call: the answer can only come once the event loop runs, which the
    // waits below do.
    QCOMPARE(answers, 0);
    QVERIFY(ui.openLayer(QStringLiteral("busyOverlay")));

    if (answer == QLatin1String("sheet")) {
        // With more than one contact the user has to choose, so the sheet comes first and the
        // answer only after a row is picked.
        QVERIFY(QTest::qWaitFor([&] { return !ui.openLayers<ContactPickerSheet>().isEmpty(); }));
        ui.openLayers<ContactPickerSheet>().first()->pickRow(1);
        QVERIFY(QTest::qWaitFor([&] { return answers == 1; }));
        QCOMPARE(picked->fullName, QStringLiteral("سا"));
    } else {
        QVERIFY(QTest::qWaitFor([&] { return answers == 1; }));
        // When nothing was picked this compares an empty string with the table's empty answer, so
        // the two failing rows also check that no contact was passed.
        QCOMPARE(picked ? picked->fullName : QString(), answer);
        if (!banner.isEmpty())
            QVERIFY(ui.waitForBanner(banner));
    }
    // The overlay may go slightly later than the answer, so it is waited for in every case,
    // failures included.
    QVERIFY(QTest::qWaitFor([&] { return !ui.openLayer(QStringLiteral("busyOverlay")); }));
    // Counted again after more events have run, to catch a second, late answer.
    QCOMPARE(answers, 1);
}

QTEST_MAIN(PickersTest)
#include "tst_pickers.moc"
