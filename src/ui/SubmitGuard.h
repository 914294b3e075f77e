#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The busy flag of a form that sends a request (a page, sheet or dialog).
// The form takes it at the press, before its event is queued, and gives it
// back only when the answer to its own request has come: states that answer
// other requests of a shared controller never free it. While it is taken a
// second press (Enter, a click, a shortcut) sends nothing, and the watched
// widgets are disabled.
//
//   if (!m_guard.begin()) return;          // the press
//   controller->add<CreateEvent>(...);
//   ...
//   if (auto *done = stateAs<Created>(s))   // its own answer
//       m_guard.end();
class SubmitGuard : public QObject {
    Q_OBJECT
public:
    explicit SubmitGuard(QObject *parent = nullptr);

    // Disables `widget` while a request is out (typically the send button).
    void watch(QWidget *widget);

    // Takes the guard for one request: true when the form may send now,
    // false while its earlier request is still out. `request` is the id of
    // the request the form sends (0: a form that tells its answers apart
    // otherwise).
    bool begin(quint64 request = 0);
    // The answer to the form's request has come: it may send again.
    void end();
    // An answer to the request `request` has come: the guard is given back
    // only when that is the form's own request (the one begin() took it
    // for); true then.
    bool endFor(quint64 request);
    // True while the guard is out for the request `request`.
    bool isFor(quint64 request) const { return m_busy && request != 0 && request == m_request; }

    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void apply();

    bool m_busy = false;
    quint64 m_request = 0;
    QList<QPointer<QWidget>> m_watched;
};
