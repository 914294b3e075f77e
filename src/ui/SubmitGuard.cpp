#include "ui/SubmitGuard.h"

#include <QWidget>

SubmitGuard::SubmitGuard(QObject *parent) : QObject(parent) {}

void SubmitGuard::watch(QWidget *widget) {
    if (!widget)
        return;
    m_watched.append(widget);
    apply();
}

bool SubmitGuard::begin() {
    if (m_busy)
        return false;
    m_busy = true;
    apply();
    Q_EMIT busyChanged(true);
    return true;
}

void SubmitGuard::end() {
    if (!m_busy)
        return;
    m_busy = false;
    apply();
    Q_EMIT busyChanged(false);
}

void SubmitGuard::apply() {
    for (const QPointer<QWidget> &widget : std::as_const(m_watched))
        if (widget)
            widget->setEnabled(!m_busy);
}
