/*
 * Builds and opens the dialog that confirms a saved invoice, with two buttons that each report
 * their own choice to the caller's callback.
 */
#include "warehouse/InvoiceSavedDialog.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "ui/PlatformAlertDialog.h"
#include "warehouse/InvoicePageRules.h"

PlatformAlertDialog *showInvoiceSavedDialog(QWidget *context, const BookTransaction &saved,
                                            std::function<void(InvoiceSavedChoice)> onChoice) {
    const AppTheme &theme = appTheme();
    auto *dialog = new PlatformAlertDialog(context);
    dialog->setObjectName(QStringLiteral("invoiceSavedDialog"));
    dialog->setDismissible(false);
    dialog->setTitleIcon(materialPixmap(0xe86c, 64, theme.positive));
    dialog->setMessage(invoiceSavedText(saved.ioType), theme.fontOf(15, 600), 12);
    // Both button handlers hold the one callback, which outlives this function as long as either
    // handler exists. It may be empty, so each handler tests it before the call.
    auto shared = std::make_shared<std::function<void(InvoiceSavedChoice)>>(std::move(onChoice));
    dialog->addAction(QStringLiteral("صدور فاکتور"), AlertActionRole::defaultAction, [shared] {
        if (*shared)
            (*shared)(InvoiceSavedChoice::issue);
    });
    dialog->addAction(QStringLiteral("بازگشت"), AlertActionRole::plain, [shared] {
        if (*shared)
            (*shared)(InvoiceSavedChoice::back);
    });
    // The caller gets null when the dialog did not open.
    return dialog->open() ? dialog : nullptr;
}
