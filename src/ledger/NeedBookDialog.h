#pragma once

#include "ui/PlatformAlertDialog.h"

// Said when a party is to be added before any book exists: an information
// sign, "برای ثبت طرف حساب ابتدا باید \n دفتر حساب ایجاد کنید." and one
// action "خواندم" that closes it.
class NeedBookDialog : public PlatformAlertDialog {
    Q_OBJECT
public:
    explicit NeedBookDialog(QWidget *context);
};
