#pragma once

#include <QObject>
#include <memory>

// The signal carrier of a controller: one emission per state, delivered
// directly and in order to every listener, each bound to a context object so
// that a listener never runs on a destroyed page.
class StateNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void emitted(const std::shared_ptr<const void> &state);
};
