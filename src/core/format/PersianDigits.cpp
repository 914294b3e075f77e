/*
 * Swaps digits between scripts by their offset from the script's zero, which works because each
 * set is ten consecutive code points. One character replaces one, so length and positions stay the
 * same.
 */
#include "core/format/PersianDigits.h"

namespace {

constexpr char16_t persianZero = 0x06F0;
constexpr char16_t arabicIndicZero = 0x0660;

}  // namespace

QString toPersianDigits(const QString &text) {
    QString result = text;
    for (QChar &ch : result) {
        // For example, "7" lies 7 above "0" and becomes U+06F7.
        const char16_t code = ch.unicode();
        if (code >= u'0' && code <= u'9')
            ch = QChar(char16_t(persianZero + (code - u'0')));
    }
    return result;
}

QString toLatinDigits(const QString &text) {
    QString result = text;
    for (QChar &ch : result) {
        const char16_t code = ch.unicode();
        if (code >= persianZero && code <= persianZero + 9)
            ch = QChar(char16_t(u'0' + (code - persianZero)));
        else if (code >= arabicIndicZero && code <= arabicIndicZero + 9)
            ch = QChar(char16_t(u'0' + (code - arabicIndicZero)));
    }
    return result;
}
