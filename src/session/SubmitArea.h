#pragma once

#include <QWidget>

class CircularProgress;
class QStackedLayout;
class RaisedButton;

// The submit place of a sign-in form: a filled button, or a spinner in its
// place while the form's request runs.
class SubmitArea : public QWidget {
    Q_OBJECT
public:
    explicit SubmitArea(const QString &text, QWidget *parent = nullptr);

    RaisedButton *button() const { return m_button; }
    CircularProgress *spinner() const { return m_spinner; }

    // Shows the spinner (true) or the button (false). The keyboard focus of
    // the button stays in the area while the spinner shows.
    void setBusy(bool busy);
    bool isBusy() const;

Q_SIGNALS:
    // The button was pressed.
    void submitted();

private:
    // Takes the keyboard from the button before it is hidden or disabled.
    void holdFocus();

    QStackedLayout *m_stack;
    RaisedButton *m_button;
    CircularProgress *m_spinner;
};
