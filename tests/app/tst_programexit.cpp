// The program as a process: started on the offscreen platform with a clean
// home folder, it shows its first window with its first page painted (not
// an empty window), quits, and ends with status 0; started through the
// dynamic loader as well, as some bundles start programs.

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class ProgramExitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsCleanly_data() {
        QTest::addColumn<bool>("introShown");
        QTest::addColumn<bool>("throughLoader");
        QTest::newRow("first start, intro") << false << false;
        QTest::newRow("later start, splash and login") << true << false;
        QTest::newRow("first start through the loader") << false << true;
        QTest::newRow("later start through the loader") << true << true;
    }
    void endsCleanly() {
        QFETCH(bool, introShown);
        QFETCH(bool, throughLoader);
        const QString loader = QStringLiteral("/lib64/ld-linux-x86-64.so.2");
        if (throughLoader && !QFileInfo::exists(loader))
            QSKIP("no x86-64 dynamic loader on this machine");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString config = home.filePath(QStringLiteral("config"));
        if (introShown) {
            QSettings settings(config + QStringLiteral("/nivaro/preferences.ini"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("intro"), false);
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("NIVARO_STARTUP_PROBE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("NIVARO_PAINT_PROBE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

        QProcess program;
        program.setProcessEnvironment(environment);
        if (throughLoader)
            program.start(loader, {QStringLiteral(NIVARO_PROGRAM)});
        else
            program.start(QStringLiteral(NIVARO_PROGRAM), {});
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        QVERIFY(program.waitForFinished(60000));
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(program.readAllStandardOutput().contains("first-window-shown"), errors.constData());
        // The first page was painted before the program quit, once its
        // services were in.
        QVERIFY2(errors.contains("nivaro-probe: first-content-painted"), errors.constData());
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, errors.constData());
        QVERIFY2(program.exitCode() == 0, errors.constData());
    }
};

QTEST_GUILESS_MAIN(ProgramExitTest)
#include "tst_programexit.moc"
