/*
 * Hands a number to phonelink::openOrCopy() and turns the outcome into feedback: silence when
 * opened, an info message when copied, an error when refused.
 */
#include "ui/PhoneLinkAction.h"

#include "core/format/PersianDigits.h"
#include "ui/MySnackbar.h"

// 0x2066 opens the left-to-right isolate and 0x2069 closes it; without the second, the isolation
// would run on into the words after the number.
QString phoneNumberCopiedMessage(const QString &plainNumber) {
    // The number is isolated left to right, so a leading "+" stays in front
    // of it inside the right-to-left sentence.
    return QStringLiteral("برنامه‌ای برای باز کردن شماره پیدا نشد؛ شماره ") + QChar(0x2066) +
           toPersianDigits(plainNumber) + QChar(0x2069) + QStringLiteral(" کپی شد");
}

QString invalidPhoneNumberMessage() {
    return QStringLiteral("شماره تلفن معتبر نیست");
}

phonelink::Outcome openPhoneLink(phonelink::Kind kind, const QString &number, QWidget *context) {
    const phonelink::Outcome outcome = phonelink::openOrCopy(kind, number);
    switch (outcome) {
    case phonelink::Outcome::opened:
        break;
    case phonelink::Outcome::copied:
        showMySnackbar({phoneNumberCopiedMessage(phonelink::plainNumber(number)), context, MySnackbarType::info});
        break;
    case phonelink::Outcome::refused:
        showMySnackbar({invalidPhoneNumberMessage(), context, MySnackbarType::error});
        break;
    }
    return outcome;
}
