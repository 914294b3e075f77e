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
    connect(m_button, &QPushButton::clicked, this, [this] {
        // One press sends once: the button stays off until the form's state
        // changes (setBusy).
        holdFocus();
        m_button->setEnabled(false);
        Q_EMIT submitted();
    });
}

void SubmitArea::setBusy(bool busy) {
    // The button is off while the request runs. Had it the keyboard, the
    // area keeps it (a hidden or disabled button would hand it to the next
    // widget of the page, where Enter could leave the page) and gives it
    // back after.
    if (busy) {
        holdFocus();
        m_stack->setCurrentWidget(m_spinner);
        m_button->setEnabled(false);
    } else {
        const bool hadFocus = hasFocus();
        m_stack->setCurrentWidget(m_button);
        m_button->setEnabled(true);
        if (hadFocus)
            m_button->setFocus(Qt::OtherFocusReason);
    }
}

void SubmitArea::holdFocus() {
    if (m_button->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

bool SubmitArea::isBusy() const {
    return m_stack->currentWidget() == m_spinner;
}
