/*
 * Fills the alert with an icon, a message and one action; the action's callback is empty because
 * there is nothing to do beyond closing.
 */
#include "ledger/NeedBookDialog.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"

NeedBookDialog::NeedBookDialog(QWidget *context) : PlatformAlertDialog(context) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("needBookDialog"));
    setTitleIcon(iconPixmap(IconFont::platform, 62540, 32, theme.systemBlue));
    setMessage(QStringLiteral("برای ثبت طرف حساب ابتدا باید \n دفتر حساب ایجاد کنید."), theme.fontOf(14, 500), 8);
    addAction(QStringLiteral("خواندم"), AlertActionRole::defaultAction, [] {});
}
