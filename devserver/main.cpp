/*
 * Runs a local REST server from the command line: it parses the options, fills the server's state
 * when demo data is wanted, starts listening and then hands control to the Qt event loop. Exit
 * status 2 means a bad port and 1 means listening failed.
 */
#include "DevServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nivaro-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in REST server for the Nivaro program"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 8765)."),
                                  QStringLiteral("port"), QStringLiteral("8765"));
    QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Start with the demo account and its data."));
    parser.addOption(portOption);
    parser.addOption(demoOption);
    parser.process(application);

    bool ok = false;
    // toInt reports text such as "abc" through ok, while "70000" parses and is caught by the range
    // test. Without that test the cast to quint16 below would turn 70000 into 4464.
    const int port = parser.value(portOption).toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        std::fprintf(stderr, "nivaro-devserver: bad port\n");
        return 2;
    }

    DevServer server;
    if (parser.isSet(demoOption))
        server.state().seedDemo();
    // Demo data is seeded before this call, so the first request already finds it. A result of 0
    // means failure.
    if (server.start(static_cast<quint16>(port)) == 0) {
        std::fprintf(stderr, "nivaro-devserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("nivaro-devserver listening on %s\n", qPrintable(server.baseUrl().toString()));
    if (parser.isSet(demoOption))
        std::printf("demo login: phone %s, password %s\n", qPrintable(DevState::demoPhoneNumber()),
                    qPrintable(DevState::demoPassword()));
    // Output to a pipe is buffered and exec blocks, so without the flush a script waiting for the
    // address might not see it.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
