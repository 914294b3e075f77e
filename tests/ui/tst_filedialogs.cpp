// Where the file dialogs open: a folder that exists, and a geometry whole
// within the free area of the screen, whatever the parent window's place.

#include "ui/FileDialogPlacement.h"

#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class FileDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void geometryWithinTheFreeArea_data() {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("parent");
        QTest::addColumn<QRect>("expected");
        const QMargins frame(8, 40, 8, 8);
        QTest::newRow("centred on a window in the middle")
            << QSize(600, 400) << QRect(400, 100, 400, 800) << QRect(300, 300, 600, 400);
        QTest::newRow("window at the left edge: moved in, not cut")
            << QSize(800, 500) << QRect(0, 0, 375, 812) << QRect(8, 156, 800, 500);
        QTest::newRow("window low on the screen") << QSize(600, 500) << QRect(900, 600, 375, 812)
                                                  << QRect(672, 516, 600, 500);
        QTest::newRow("larger than the screen: the room less the frame")
            << QSize(2000, 1500) << QRect(100, 100, 375, 812) << QRect(8, 40, 1264, 976);
        QTest::newRow("no parent: the middle of the room") << QSize(600, 400) << QRect() << QRect(340, 328, 600, 400);
    }
    void geometryWithinTheFreeArea() {
        QFETCH(QSize, wanted);
        QFETCH(QRect, parent);
        QFETCH(QRect, expected);
        const QRect area(0, 0, 1280, 1024);
        const QRect geometry = fileDialogGeometry(wanted, parent, area);
        QCOMPARE(geometry, expected);
        QVERIFY(area.marginsRemoved(QMargins(8, 40, 8, 8)).contains(geometry));
    }

    // The first location that is a folder; the home folder when none is.
    // (A home of the test's own.)
    void startFolderExists() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const bool under = documents.startsWith(home.path()) && pictures.startsWith(home.path());
        QString missing = existingStartFolder({QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation});
        QVERIFY(QDir().mkpath(documents));
        const QString second = existingStartFolder({QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation});
        qputenv("HOME", oldHome);
        if (oldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
        QVERIFY(under);
        QCOMPARE(missing, home.path());
        QCOMPARE(second, documents);
    }

    // A dialog placed for a window at the screen's corner lies within the
    // screen's free area.
    void placedDialogIsWhole() {
        QWidget window;
        window.setGeometry(0, 0, 375, 812);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QFileDialog dialog(&window, QStringLiteral("x"), QDir::homePath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        placeFileDialog(&dialog, &window);
        const QRect area = window.screen()->availableGeometry();
        QVERIFY(area.contains(dialog.geometry()));
        // As wide as asked where the screen has room.
        QVERIFY(dialog.width() >= std::min(800, area.width() - 16));
    }
};

QTEST_MAIN(FileDialogsTest)
#include "tst_filedialogs.moc"
