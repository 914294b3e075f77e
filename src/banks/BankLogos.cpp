/*
 * Turns a bank's name into a logo path by a linear search through a fixed table, with a default
 * key when nothing matches.
 */
#include "banks/BankLogos.h"

const std::array<BankLogoKey, 35> bankLogoKeys = {{
    {u"ملت", "mellat"},
    {u"انصار", "ansar"},
    {u"آینده", "ayandeh"},
    {u"دی", "dey"},
    {u"اقتصاد نوین", "eghtesad_novin"},
    {u"گردشگری", "gardeshgari"},
    {u"قوامین", "ghavamin"},
    {u"حکمت ایرانیان", "hekmat"},
    {u"ایران زمین", "iran_zamin"},
    {u"کارآفرین", "karafarin"},
    {u"کشاورزی", "keshavarzi"},
    {u"خاورمیانه", "khavar_mianeh"},
    {u"کوثر", "kosar"},
    {u"مسکن", "maskan"},
    {u"مهر اقتصاد", "mehr_eghtesad"},
    {u"مهر ایران", "mehr_iran"},
    {u"ملل", "melall"},
    {u"ملی", "melli"},
    {u"نور", "noor"},
    {u"پارسیان", "parsian"},
    {u"پست بانک", "postbank"},
    {u"رفاه", "refah"},
    {u"رسالت", "resalat"},
    {u"صادرات", "saderat"},
    {u"سامان", "saman"},
    {u"صنعت و معدن", "sanat_madan"},
    {u"سرمایه", "sarmayeh"},
    {u"سپه", "sepah"},
    {u"شهر", "shahr"},
    {u"سینا", "sina"},
    {u"تجارت", "tejarat"},
    {u"توسعه", "tosee"},
    {u"پاسارگاد", "pasargad"},
    {u"توسعه صادرات", "tosee_saderat"},
    {u"توسعه تعاون", "tosee_taavon"},
}};

QString bankLogoKey(const QString &bankName) {
    for (const BankLogoKey &row : bankLogoKeys) {
        // The whole name must match, so the row "توسعه" does not catch "توسعه صادرات" and the
        // order of such rows does not matter. A stray space or another spelling falls through to
        // the default.
        if (bankName == QString::fromUtf16(row.bankName))
            return QString::fromLatin1(row.key);
    }
    return QStringLiteral("markazi");
}

QString bankLogoPath(const QString &bankName) {
    // For example "ملت" gives ":/images/banks/mellat.png", and an unlisted name gives
    // ":/images/banks/markazi.png".
    return QStringLiteral(":/images/banks/") + bankLogoKey(bankName) + QStringLiteral(".png");
}
