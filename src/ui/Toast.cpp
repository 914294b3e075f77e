/*
 * Shows a short message in the middle of the context widget's window and removes it after a fixed
 * time. The toast is a child of the window, found again by its object name, so no pointer to it is
 * kept between calls.
 */
#include "ui/Toast.h"

#include "ui/AppTheme.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int toastMilliseconds = 3500;
const char *const toastName = "nivaroToast";

}  // namespace

void showToast(QWidget *context, const QString &text, const QColor &background, const QColor &foreground,
               int fontSize) {
    if (!context)
        return;
    QWidget *window = context->window();
    // A toast still on show is replaced, so messages do not pile up.
    if (auto *old = window->findChild<QLabel *>(QLatin1String(toastName), Qt::FindDirectChildrenOnly))
        old->deleteLater();

    auto *toast = new QLabel(window);
    toast->setObjectName(QLatin1String(toastName));
    toast->setTextFormat(Qt::PlainText);
    toast->setText(text);
    toast->setWordWrap(true);
    toast->setAlignment(Qt::AlignCenter);
    toast->setFont(appTheme().fontOf(fontSize));
    toast->setAttribute(Qt::WA_TransparentForMouseEvents);
    toast->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 10px 16px; }")
                             .arg(styleSheetColor(background), styleSheetColor(foreground)));
    // Leaves 24 pixels free on both sides but never goes below 120: in a window 360 wide, a hint
    // of 500 is cut to 312.
    const int width = qMin(window->width() - 48, toast->sizeHint().width());
    toast->setFixedWidth(qMax(width, 120));
    toast->adjustSize();
    toast->move((window->width() - toast->width()) / 2, (window->height() - toast->height()) / 2);
    toast->show();
    toast->raise();
    QPointer<QLabel> guard(toast);
    // With the toast as context, the timer call is dropped if the toast is destroyed earlier.
    QTimer::singleShot(toastMilliseconds, toast, [guard] {
        if (guard)
            guard->deleteLater();
    });
}
