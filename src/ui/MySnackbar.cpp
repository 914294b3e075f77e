#include "ui/MySnackbar.h"

#include "core/AppLog.h"
#include "ui/SnackbarBanner.h"

#include <QWidget>

void showMySnackbar(const MySnackbar &snackbar) {
    if (!snackbar.context) {
        qCWarning(appLog) << "a top message without a page:" << snackbar.message;
        return;
    }
    QWidget *window = snackbar.context->window();
    // One banner per window: the newer message takes the place of the older.
    for (SnackbarBanner *shown : window->findChildren<SnackbarBanner *>(Qt::FindDirectChildrenOnly))
        shown->dismissNow();
    auto *banner = new SnackbarBanner(snackbar.message, snackbar.type, window);
    banner->start();
}
