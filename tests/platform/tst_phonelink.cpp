// Phone and SMS links: which desktops have a program for them, and the
// number on the clipboard where none has.

#include "platform/PhoneLink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

// The launcher set with phonelink::setLauncher() outlives the test that sets it, so cleanup()
// belongs to what keeps the table rows independent of each other.
class PhoneLinkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each row too. The launcher of openOrCopy() captures that function's
    // locals by reference, so one left in place would point at a dead stack frame.
    void cleanup() { phonelink::setLauncher({}); }

    void associations_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("names");
        QTest::newRow("default application")
            << QByteArray("[Default Applications]\nx-scheme-handler/tel=dialer.desktop\n") << "tel" << true;
        QTest::newRow("mimeinfo cache with a list")
            << QByteArray("[MIME Cache]\ntext/plain=editor.desktop;\nx-scheme-handler/sms=a.desktop;b.desktop;\n")
            << "sms" << true;
        QTest::newRow("another scheme only")
            << QByteArray("[Default Applications]\nx-scheme-handler/tel=dialer.desktop\n") << "sms" << false;
        // A value of ";" alone splits into empty entries, so finding the key is not enough: an
        // entry has to name a program.
        QTest::newRow("empty value") << QByteArray("[Added Associations]\nx-scheme-handler/tel=;\n") << "tel" << false;
        QTest::newRow("removed association")
            << QByteArray("[Removed Associations]\nx-scheme-handler/tel=dialer.desktop\n") << "tel" << false;
        // "telegram" begins with "tel", so the key must match up to the "=", not just as a prefix.
        QTest::newRow("a longer scheme is another scheme")
            << QByteArray("[Default Applications]\nx-scheme-handler/telegram=t.desktop\n") << "tel" << false;
        QTest::newRow("nothing") << QByteArray() << "tel" << false;
    }
    void associations() {
        QFETCH(QByteArray, file);
        QFETCH(QString, scheme);
        QFETCH(bool, names);
        QCOMPARE(phonelink::associationNamesProgram(file, scheme), names);
    }

    void openOrCopy_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("desktopOpens");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("opened") << QStringLiteral("09121234567") << true << int(phonelink::Outcome::opened)
                                << QStringLiteral("before");
        // Each Persian digit becomes its Latin one and the leading plus stays, so what is pasted
        // can be dialled.
        QTest::newRow("copied in Latin digits") << QStringLiteral("+۹۸۲۱۰۰۰۰۰۰۰۰") << false
                                                << int(phonelink::Outcome::copied) << QStringLiteral("+982100000000");
        QTest::newRow("not a number") << QStringLiteral("0912;rm") << false << int(phonelink::Outcome::refused)
                                      << QStringLiteral("before");
    }
    void openOrCopy() {
        QFETCH(QString, number);
        QFETCH(bool, desktopOpens);
        QFETCH(int, outcome);
        QFETCH(QString, clipboard);
        // A known text in the clipboard tells "left alone" from "copied": opened and refused rows
        // must still find "before" there.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QList<QUrl> offered;
        phonelink::setLauncher([&](const QUrl &link) {
            offered.append(link);
            return desktopOpens;
        });
        QCOMPARE(int(phonelink::openOrCopy(phonelink::Kind::call, number)), outcome);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        // A refused number never reaches the desktop.
        QCOMPARE(offered.size(), outcome == int(phonelink::Outcome::refused) ? 0 : 1);
    }
};

// The clipboard belongs to QGuiApplication, so the guiless main, which creates a QCoreApplication
// only, would not do here.
QTEST_MAIN(PhoneLinkTest)
#include "tst_phonelink.moc"
