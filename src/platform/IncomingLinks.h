#pragma once

#include <QObject>
#include <QUrl>

// The stream of app links ("nivaro:...") that open the program while it
// runs. The single-instance layer hands every link it receives here; the
// home shell listens. Only links of the program's own scheme get through.
class IncomingLinks : public QObject {
    Q_OBJECT
public:
    static IncomingLinks &instance();

    static QString scheme() { return QStringLiteral("nivaro"); }
    // A link of the program's scheme, or an invalid URL for anything else.
    static QUrl parse(const QString &text);

    // Passes a link on to the listeners; false (and nothing sent) when it is
    // not a link of the program.
    bool deliver(const QString &text);

Q_SIGNALS:
    void linkReceived(const QUrl &link);

private:
    IncomingLinks() = default;
};
