#include "session/SubmitArea.h"

#include "ui/CircularProgress.h"
#include "ui/RaisedButton.h"

#include <QStackedLayout>

#include <algorithm>

SubmitArea::SubmitArea(const QString &text, QWidget *parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)), m_button(new RaisedButton(text, this)),
      m_spinner(new CircularProgress(this)) {
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_button);
    m_stack->addWidget(m_spinner);
    m_stack->setCurrentWidget(m_button);
    setFixedHeight(std::max(m_button->minimumHeight(), m_spinner->sizeHint().height()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_guard.watch(m_button);
    connect(&m_guard, &SubmitGuard::busyChanged, this, &SubmitArea::showBusy);
    connect(m_button, &QPushButton::clicked, this, [this] {
        holdFocus();
        Q_EMIT submitted();
    });
}

void SubmitArea::showBusy(bool busy) {
    // The button is off while the request runs. Had it the keyboard, the
    // area keeps it (a hidden or disabled button would hand it to the next
    // widget of the page, where Enter could leave the page) and gives it
    // back after.
    if (busy) {
        holdFocus();
        m_stack->setCurrentWidget(m_spinner);
    } else {
        const bool hadFocus = hasFocus();
        m_stack->setCurrentWidget(m_button);
        if (hadFocus)
            m_button->setFocus(Qt::OtherFocusReason);
    }
}

void SubmitArea::holdFocus() {
    if (m_button->hasFocus())
        setFocus(Qt::OtherFocusReason);
}
