#include "platform/PhoneLink.h"

#include "core/format/PersianDigits.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace phonelink {

QUrl build(Kind kind, const QString &number) {
    static const QRegularExpression plainNumber(QStringLiteral("^\\+?[0-9]{1,20}$"));
    const QString digits = toLatinDigits(number.trimmed());
    if (!plainNumber.match(digits).hasMatch())
        return {};
    QUrl link;
    link.setScheme(kind == Kind::call ? QStringLiteral("tel") : QStringLiteral("sms"));
    link.setPath(digits);
    return link;
}

bool open(Kind kind, const QString &number) {
    const QUrl link = build(kind, number);
    return link.isValid() && QDesktopServices::openUrl(link);
}

}  // namespace phonelink
