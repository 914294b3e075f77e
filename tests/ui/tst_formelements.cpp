// The length limit of the outlined field, the wrapping row and the chips.

#include "support/TestWindow.h"
#include "ui/Chip.h"
#include "ui/FlowLayout.h"
#include "ui/OutlinedTextField.h"

#include <QLineEdit>
#include <QSignalSpy>

class FormElementsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWindow> ui;

private Q_SLOTS:
    void init() { ui = std::make_unique<TestWindow>(); }
    void cleanup() { ui.reset(); }

    void limitStopsTypingButNeverCutsASetText() {
        auto *field = new OutlinedTextField(QStringLiteral("نام"), QString(), ui->window.get());
        field->setMaxLength(5);
        field->show();
        QLineEdit *edit = field->lineEdit();
        edit->setFocus();
        typeText(edit, QStringLiteral("abcdefg"));
        QCOMPARE(field->text(), QStringLiteral("abcde"));

        // A longer text from the program stays whole; typing cannot make it
        // longer, deleting shortens it.
        field->setText(QStringLiteral("یک نام بسیار بلند"));
        QCOMPARE(field->text(), QStringLiteral("یک نام بسیار بلند"));
        edit->setCursorPosition(int(field->text().size()));
        typeText(edit, QStringLiteral("x"));
        QCOMPARE(field->text(), QStringLiteral("یک نام بسیار بلند"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("یک نام بسیار بلن"));
        field->setMaxLength(0);
        typeText(edit, QStringLiteral("xyz"));
        QCOMPARE(field->text(), QStringLiteral("یک نام بسیار بلنxyz"));
    }

    void rowWrapsFromTheLeadingSide_data() {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void rowWrapsFromTheLeadingSide() {
        QFETCH(bool, rtl);
        QWidget holder;
        holder.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        auto *flow = new FlowLayout(&holder, 4, 6);
        QList<QWidget *> boxes;
        for (int i = 0; i < 3; ++i) {
            auto *box = new QWidget;
            box->setFixedSize(40, 20);
            flow->addWidget(box);
            boxes << box;
        }
        // Room for two in a row.
        QCOMPARE(flow->heightForWidth(90), 20 + 6 + 20);
        QCOMPARE(flow->heightForWidth(200), 20);
        flow->setGeometry(QRect(0, 0, 90, 46));
        QCOMPARE(boxes[0]->geometry().top(), 0);
        QCOMPARE(boxes[1]->geometry().top(), 0);
        QCOMPARE(boxes[2]->geometry().top(), 26);
        if (rtl) {
            QCOMPARE(boxes[0]->geometry().right(), 89);
            QCOMPARE(boxes[1]->geometry().right(), 89 - 44);
            QCOMPARE(boxes[2]->geometry().right(), 89);
        } else {
            QCOMPARE(boxes[0]->geometry().left(), 0);
            QCOMPARE(boxes[1]->geometry().left(), 44);
            QCOMPARE(boxes[2]->geometry().left(), 0);
        }
    }

    void chipCloseSignIsNotAClick() {
        auto *chip = new Chip(QStringLiteral("تسویه"), ui->window.get());
        chip->setRemovable(true);
        chip->setLayoutDirection(Qt::LeftToRight);
        chip->resize(chip->sizeHint());
        chip->show();
        QSignalSpy closes(chip, &Chip::closeRequested);
        QSignalSpy clicks(chip, &Chip::clicked);
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->closeRect().center());
        QCOMPARE(closes.count(), 1);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(chip->closeRect().right() > chip->width() / 2);  // the sign follows the label
        QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(8, chip->height() / 2));
        QCOMPARE(closes.count(), 1);
        QCOMPARE(clicks.count(), 1);
        // From the keyboard: Delete removes it.
        chip->setFocus();
        QTest::keyClick(chip, Qt::Key_Delete);
        QCOMPARE(closes.count(), 2);
    }
};

QTEST_MAIN(FormElementsTest)
#include "tst_formelements.moc"
