/*
 * Keeps one busy flag with the id of its request and mirrors it onto the watched widgets. State
 * and widgets are updated before busyChanged is emitted, so a slot already sees the new state.
 */
#include "ui/SubmitGuard.h"

#include <QWidget>

SubmitGuard::SubmitGuard(QObject *parent) : QObject(parent) {}

void SubmitGuard::watch(QWidget *widget) {
    if (!widget)
        return;
    // Applied at once, so a widget added during a request starts out disabled.
    m_watched.append(widget);
    apply();
}

bool SubmitGuard::begin(quint64 request) {
    if (m_busy)
        return false;
    m_busy = true;
    m_request = request;
    apply();
    Q_EMIT busyChanged(true);
    return true;
}

void SubmitGuard::end() {
    if (!m_busy)
        return;
    m_busy = false;
    m_request = 0;
    apply();
    Q_EMIT busyChanged(false);
}

bool SubmitGuard::endFor(quint64 request) {
    if (!m_busy || request != m_request)
        return false;
    end();
    return true;
}

void SubmitGuard::apply() {
    for (const QPointer<QWidget> &widget : std::as_const(m_watched))
        if (widget)
            widget->setEnabled(!m_busy);
}
