#pragma once

#include "core/records/Enums.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVariantAnimation;
class QTimer;
class RoundedPanel;

// The banner of a top message: a floating layer at the top of the window
// with a coloured rounded box (shadow, a large faint sign, the text in the
// middle). It slides in, stays for its time, slides out and deletes itself.
class SnackbarBanner : public QWidget {
    Q_OBJECT
public:
    SnackbarBanner(const QString &message, MySnackbarType type, QWidget *window);

    // Shows the banner; returns at once.
    void start();
    // Removes the banner at once (a newer message takes its place).
    void dismissNow();

    QString message() const;
    MySnackbarType type() const { return m_type; }
    // How long a message of a kind stays.
    static int displayMilliseconds(MySnackbarType type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutBanner();
    void setSlide(double value);
    void slideOut();

    MySnackbarType m_type;
    QPointer<QWidget> m_window;
    RoundedPanel *m_box;
    QLabel *m_text;
    QTimer *m_timer;
    QVariantAnimation *m_slide = nullptr;
    double m_slideValue = 0;
    bool m_leaving = false;
};
