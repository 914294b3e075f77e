#pragma once

#include "ui/SubmitGuard.h"

#include <QWidget>

class CircularProgress;
class QStackedLayout;
class RaisedButton;

// The submit place of a sign-in form: a filled button, or a spinner in its
// place while the form's request runs. It holds the form's submit guard:
// the form takes it at the press (guard().begin(), before it queues its
// event; Enter and the button go through the same press) and gives it back
// with the answer to its own request (guard().end()); states of other
// requests on the same controller leave it taken.
class SubmitArea : public QWidget {
    Q_OBJECT
public:
    explicit SubmitArea(const QString &text, QWidget *parent = nullptr);

    RaisedButton *button() const { return m_button; }
    CircularProgress *spinner() const { return m_spinner; }

    SubmitGuard &guard() { return m_guard; }
    // While the guard is taken the spinner shows in place of the button.
    // The keyboard focus of the button stays in the area meanwhile.
    bool isBusy() const { return m_guard.isBusy(); }

Q_SIGNALS:
    // The button was pressed.
    void submitted();

private:
    // Takes the keyboard from the button before it is hidden or disabled.
    void holdFocus();
    void showBusy(bool busy);

    QStackedLayout *m_stack;
    RaisedButton *m_button;
    CircularProgress *m_spinner;
    SubmitGuard m_guard;
};
