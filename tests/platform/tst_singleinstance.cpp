// One running instance per user and profile: a later start hands its link
// to the running one; only links of the program get through. And the phone
// links the program opens.

#include "platform/IncomingLinks.h"
#include "platform/PhoneLink.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

// Both ends of a hand-off live in this one process and thread, so a test must let the event loop
// run before the listening side can answer. Links that arrive come out of the shared IncomingLinks
// object, while a bare request to come forward is a signal of the listening instance itself.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    static QString uniqueName() {
        // A fresh UUID makes a profile path no other test uses, so the tests cannot reach each
        // other's sockets or that of a program already running for this user.
        return SingleInstance::serverNameFor(QStringLiteral("/tmp/") + QUuid::createUuid().toString(QUuid::Id128));
    }

private Q_SLOTS:
    // Moves the QStandardPaths locations for settings and data to test folders, away from the
    // user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Two starts never talk before they connect, so each must work out the same name from the
    // profile path alone: the same path gives the same name, another path another name.
    void nameHoldsTheProfile() {
        const QString a = SingleInstance::serverNameFor(QStringLiteral("/home/a/.config/nivaro/preferences.ini"));
        const QString b = SingleInstance::serverNameFor(QStringLiteral("/home/b/.config/nivaro/preferences.ini"));
        QVERIFY(QFileInfo(a).fileName().startsWith(QStringLiteral("nivaro-")));
        QVERIFY(a != b);
        QCOMPARE(a, SingleInstance::serverNameFor(QStringLiteral("/home/a/.config/nivaro/preferences.ini")));
        QCOMPARE(QFileInfo(a).absolutePath(), SingleInstance::socketFolder());
    }

    // Another local user must not be able to take the socket's place: it
    // lives in a folder of this user's that nobody else may enter, never
    // straight in the shared temporary folder.
    void socketFolderIsPrivateToTheUser_data() {
        QTest::addColumn<QString>("runtimeFolder");  // "" keeps the machine's own
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("owner");  // -1: this user
        QTest::newRow("the machine's runtime folder") << QString() << 0 << -1;
        // A runtime folder with mode 0777 fails the privacy rule, so the socket folder that comes
        // back must still have no bits for group or others.
        QTest::newRow("runtime folder open to everyone") << QStringLiteral("open") << 0777 << -1;
        QTest::newRow("runtime folder of another user") << QStringLiteral("foreign") << 0700 << 54321;
        QTest::newRow("runtime folder that does not exist") << QStringLiteral("missing") << 0 << -1;
    }
    void socketFolderIsPrivateToTheUser() {
        QFETCH(QString, runtimeFolder);
        QFETCH(int, mode);
        QFETCH(int, owner);
        QTemporaryDir scratch;
        // qgetenv() returns an empty array both for an unset and for an empty variable, so the
        // flag below is needed to restore the right one of the two.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        if (!runtimeFolder.isEmpty()) {
            const QString path = scratch.filePath(runtimeFolder);
            if (runtimeFolder != QLatin1String("missing")) {
                QVERIFY(QDir().mkpath(path));
                // The umask can take bits away from a folder as it is created; chmod() sets
                // exactly the mode of the row.
                QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
                // A group of -1 leaves the group as it is. Without the rights to give a folder
                // away the row is skipped, and as the variable is not changed until later, the
                // skip has nothing to restore.
                if (owner >= 0 && ::chown(QFile::encodeName(path).constData(), uid_t(owner), gid_t(-1)) != 0)
                    QSKIP("changing a folder's owner needs more rights than this test has");
            }
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
        }
        const QString folder = SingleInstance::socketFolder();
        // Restored before the checks: a failing QVERIFY returns at once and would leave later
        // tests with a runtime folder inside the deleted scratch folder.
        if (hadRuntime)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");

        QVERIFY(!folder.isEmpty());
        struct stat info {};
        // lstat() does not follow a symbolic link, so a link to a folder fails the S_ISDIR check
        // instead of passing as its target.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::getuid());
        // 077 masks the bits of group and others: 0700 & 077 is 0, while 0750 & 077 is 050 and
        // fails.
        QCOMPARE(int(info.st_mode & 077), 0);
        QVERIFY(QDir(folder) != QDir(QDir::tempPath()));
    }

    // Silent connections are dropped after a while, and never so many wait
    // at once that the running instance stops listening.
    void idleConnectionsAreDropped() {
        const QString name = uniqueName();
        SingleInstance running(name);
        // Shortened so that the drop comes well inside the 5000 ms the test waits for it.
        running.setHandOffTimeout(300);
        QVERIFY(running.listen());
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        // Three times the limit, so the bound on waiting connections is really exceeded and not
        // just reached.
        for (int i = 0; i < SingleInstance::mostWaitingConnections * 3; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(name);
            QVERIFY(idle.back()->waitForConnected(10000));
        }
        // The wait also spins the event loop, without which the running instance could neither
        // accept nor drop any of these sockets.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(idle.begin(), idle.end(),
                                             [](const auto &socket) {
                                                 return socket->state() == QLocalSocket::UnconnectedState;
                                             }),
                                 5000);
        QVERIFY(running.isListening());

        QSignalSpy received(&IncomingLinks::instance(), &IncomingLinks::linkReceived);
        SingleInstance later(name);
        bool handed = false;
        // Listening alone does not prove that service goes on, so a real hand-off follows the
        // flood. It starts from the event loop, and `handed` is captured by reference and polled
        // below.
        QTimer::singleShot(0, [&] { handed = later.handOff(QStringLiteral("nivaro://open")); });
        QTRY_VERIFY(handed);
        QTRY_COMPARE(received.count(), 1);
    }

    void firstStartFindsNobody() {
        SingleInstance later(uniqueName());
        // With no server under this name handOff() returns false, the sign for a start that it is
        // the first. The second argument keeps the wait short.
        QVERIFY(!later.handOff(QStringLiteral("nivaro://open"), 200));
    }

    void laterStartHandsItsLinkOn_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("activations");
        QTest::newRow("a link") << QStringLiteral("nivaro://open") << 1 << 0;
        // No slashes follow the colon here: the scheme decides, not the form of the rest.
        QTest::newRow("a link with a path") << QStringLiteral("nivaro:refresh?x=1") << 1 << 0;
        QTest::newRow("no link: come forward") << QString() << 0 << 1;
        QTest::newRow("another scheme") << QStringLiteral("https://example.org/") << 0 << 0;
        QTest::newRow("a file path") << QStringLiteral("/etc/passwd") << 0 << 0;
        QTest::newRow("far too long") << QStringLiteral("nivaro://") + QString(9000, QLatin1Char('a')) << 0 << 0;
    }
    void laterStartHandsItsLinkOn() {
        QFETCH(QString, message);
        QFETCH(int, links);
        QFETCH(int, activations);
        const QString name = uniqueName();
        SingleInstance running(name);
        QVERIFY(running.listen());
        QSignalSpy received(&IncomingLinks::instance(), &IncomingLinks::linkReceived);
        QSignalSpy activated(&running, &SingleInstance::activationRequested);

        // The later start runs in the same process here, so the running
        // instance answers while the test spins the event loop.
        SingleInstance later(name);
        bool handed = false;
        QTimer::singleShot(0, [&] { handed = later.handOff(message); });
        // This holds for the rejected messages as well: a true result says that a running instance
        // was reached, not that it accepted the link.
        QTRY_VERIFY(handed);
        // For a row that expects 0 links the comparison below would pass at once; this pause gives
        // a wrongly accepted link the time to show up.
        QTest::qWait(100);
        QTRY_COMPARE(received.count(), links);
        QCOMPARE(activated.count(), activations);
        // Guarded, as first() on an empty spy is not allowed.
        if (links)
            QCOMPARE(received.first().first().toUrl().scheme(), QStringLiteral("nivaro"));
    }

    void socketOfADeadInstanceIsCleared() {
        const QString name = uniqueName();
        {
            // A server whose socket file stays behind, as after a crash.
            QLocalServer stale;
            // Socket options take effect when listen() creates the socket, so they are set before
            // it.
            stale.setSocketOptions(QLocalServer::UserAccessOption);
            QVERIFY(stale.listen(name));
            stale.close();
        }
        SingleInstance running(name);
        QVERIFY(running.listen());
        QVERIFY(running.isListening());
    }

    void linkArgumentIsTheFirstArgument() {
        // Index 0 holds the program's own name, so the link is looked for at index 1; a list
        // without one gives an empty string.
        QCOMPARE(SingleInstance::linkArgument({QStringLiteral("nivaro"), QStringLiteral("nivaro://open")}),
                 QStringLiteral("nivaro://open"));
        QCOMPARE(SingleInstance::linkArgument({QStringLiteral("nivaro")}), QString());
    }

    void phoneLinks_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("link");  // empty: refused
        QTest::newRow("sms") << int(phonelink::Kind::message) << QStringLiteral("+982100000000")
                             << QStringLiteral("sms:+982100000000");
        QTest::newRow("tel") << int(phonelink::Kind::call) << QStringLiteral("09121234567")
                             << QStringLiteral("tel:09121234567");
        QTest::newRow("Persian digits") << int(phonelink::Kind::call) << QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷")
                                        << QStringLiteral("tel:09121234567");
        // In an sms: URI a "?" starts the query, so this number would bring a message text of its
        // own.
        QTest::newRow("a query smuggled in") << int(phonelink::Kind::message) << QStringLiteral("0912?body=x")
                                             << QString();
        QTest::newRow("another scheme") << int(phonelink::Kind::call) << QStringLiteral("https://x") << QString();
        // A plus is accepted as the first character only, as in the "sms" row above.
        QTest::newRow("a plus inside") << int(phonelink::Kind::call) << QStringLiteral("0912+1") << QString();
        QTest::newRow("spaces inside") << int(phonelink::Kind::call) << QStringLiteral("0912 123") << QString();
        QTest::newRow("empty") << int(phonelink::Kind::call) << QString() << QString();
    }
    void phoneLinks() {
        QFETCH(int, kind);
        QFETCH(QString, number);
        QFETCH(QString, link);
        const QUrl built = phonelink::build(phonelink::Kind(kind), number);
        // open() is tried with refused numbers only: no launcher is set in this class, so an
        // accepted number could start a real program of the machine.
        if (link.isEmpty()) {
            QVERIFY(!built.isValid());
            QVERIFY(!phonelink::open(phonelink::Kind(kind), number));
        } else {
            QCOMPARE(built.toString(), link);
        }
    }
};

// Local sockets, timers and signals need an event loop but no display, so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
