// The length limit of the outlined field, the wrapping row, the chips and
// the icon buttons.

#include "support/TestWindow.h"
#include "ui/Chip.h"
#include "ui/FlowLayout.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/Icons.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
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

    // A wide button with an icon and a label draws them side by side in
    // its middle, the icon on the leading side, with or without the style
    // sheet's look (the program is laid out right to left; a plain button
    // keeps them together left to right too).
    void iconButtonKeepsIconAndLabelTogether_data() {
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<bool>("raised");
        QTest::newRow("plain, right to left") << true << false;
        QTest::newRow("raised, right to left") << true << true;
        QTest::newRow("plain, left to right") << false << false;
    }
    void iconButtonKeepsIconAndLabelTogether() {
        QFETCH(bool, rtl);
        QFETCH(bool, raised);
        const QColor signColour(0xFF, 0x00, 0x00);
        const QIcon sign(materialPixmap(0xe3c9, 20, signColour));
        QPushButton *button = raised ? new RaisedButton(sign, QStringLiteral("ویرایش"), ui->window.get())
                                     : new QPushButton(sign, QStringLiteral("ویرایش"), ui->window.get());
        button->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        button->setIconSize(QSize(20, 20));
        button->resize(360, 48);
        button->show();
        const QImage image = button->grab().toImage();
        // Columns holding the sign (red) and those holding the label (the
        // light text on the theme's navy), away from the edges.
        int signLeft = image.width(), signRight = -1, textLeft = image.width(), textRight = -1;
        for (int x = 6; x < image.width() - 6; ++x)
            for (int y = 8; y < image.height() - 8; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > c.green() + 80 && c.red() > c.blue() + 60) {
                    signLeft = std::min(signLeft, x);
                    signRight = std::max(signRight, x);
                } else if (c.lightness() > 170 && c.saturation() < 50) {
                    textLeft = std::min(textLeft, x);
                    textRight = std::max(textRight, x);
                }
            }
        QVERIFY(signRight >= 0 && textRight >= 0);
        // The icon leads; the gap between them is small.
        const int gap = rtl ? signLeft - textRight : textLeft - signRight;
        QVERIFY2(gap > 0 && gap < 20, qPrintable(QString::number(gap)));
        // The group sits in the middle of the button.
        const int groupLeft = std::min(signLeft, textLeft);
        const int groupRight = std::max(signRight, textRight);
        QVERIFY2(std::abs((groupLeft + groupRight) / 2 - image.width() / 2) < 12,
                 qPrintable(QStringLiteral("%1..%2").arg(groupLeft).arg(groupRight)));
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
