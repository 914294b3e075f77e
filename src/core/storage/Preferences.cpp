/*
 * Keeps preferences as key-value pairs in an INI file through QSettings, while the session token
 * goes to a SecretStore and is cached in memory. The typed readers inspect the type of the stored
 * value, since an INI file does not preserve types such as booleans. The free functions tie fixed
 * keys and defaults to the one Preferences object in the service registry, so that object has to
 * be registered before they are called.
 */
#include "core/storage/Preferences.h"

#include "core/storage/SecretStore.h"
#include "core/ServiceRegistry.h"


namespace {

// These texts are the names under which values are already saved, so changing one makes the old
// value unreachable and its reader returns the default.
const QString tokenKey = QStringLiteral("token");
const QString activeBookKey = QStringLiteral("activeBook");
const QString currencyKey = QStringLiteral("currency");
const QString cardNumberKey = QStringLiteral("cardNumber");
const QString cardHolderKey = QStringLiteral("cardHolder");
const QString phoneNumberKey = QStringLiteral("phoneNumber");
const QString userNameKey = QStringLiteral("userName");
const QString introKey = QStringLiteral("intro");
const QString newUserKey = QStringLiteral("newUser");
const QString dashboardTutorialKey = QStringLiteral("dashboardTut");
const QString mainTutorialKey = QStringLiteral("mainTut");
const QString selectedNumbersKey = QStringLiteral("selectedNumbers");
const QString bankSmsShowKey = QStringLiteral("bankSmsShow");

// The currency is saved as one of these words and compared exactly on reading, so the spelling is
// part of the file format.
const QString rialWord = QStringLiteral("ریال");
const QString tomanWord = QStringLiteral("تومان");

}  // namespace

Preferences::Preferences(const QString &settingsFile, std::shared_ptr<SecretStore> secrets)
    : m_settings(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat)),
      m_secrets(std::move(secrets)) {}

// Destroying the QSettings object also writes out changes that are still pending.
Preferences::~Preferences() = default;

// Has to be awaited at start, because token() returns only the cached copy and is empty until
// then.
QCoro::Task<> Preferences::load() {
    m_token = co_await m_secrets->read(tokenKey);
}

QString Preferences::text(const QString &key) const {
    const QVariant value = m_settings->value(key);
    // An absent key gives an invalid value and thus the empty text. So does a list, which is how
    // QSettings reads an unquoted INI line with commas.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void Preferences::setText(const QString &key, const QString &value) {
    m_settings->setValue(key, value);
}

// Both forms occur: after setFlag() the value in memory is still a boolean, while after a restart
// it is text read from the file. Other texts, such as "1" or "True", give the fallback.
bool Preferences::flag(const QString &key, bool fallback) const {
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // The INI file gives booleans back as the texts "true" and "false".
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return fallback;
}

void Preferences::setFlag(const QString &key, bool value) {
    m_settings->setValue(key, value);
}

QStringList Preferences::textList(const QString &key) const {
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    // A list of one text comes back from the INI file as that text.
    if (value.typeId() == QMetaType::QString)
        return {value.toString()};
    return {};
}

void Preferences::setTextList(const QString &key, const QStringList &value) {
    m_settings->setValue(key, value);
}

void Preferences::setToken(const QString &token) {
    // The cached copy changes first, so token() is right at once although the secret store may
    // finish later. An empty token removes the stored secret.
    m_token = token;
    m_secrets->write(tokenKey, token);
}

void Preferences::sync() {
    m_settings->sync();
}

QString Preferences::fileName() const {
    return m_settings->fileName();
}

Preferences &preferences() {
    return *serviceRegistry().get<Preferences>();
}

QString readToken() { return preferences().token(); }
void saveToken(const QString &token) { preferences().setToken(token); }

QString readActiveBookId() { return preferences().text(activeBookKey); }
void saveActiveBookId(const QString &bookId) { preferences().setText(activeBookKey, bookId); }

// With nothing saved, text() gives the empty text, which currencyFromWord() turns into rial.
BookCurrency readCurrency() { return currencyFromWord(preferences().text(currencyKey)); }
void saveCurrency(BookCurrency currency) { preferences().setText(currencyKey, currencyWord(currency)); }

QString readCardNumber() { return preferences().text(cardNumberKey); }
void saveCardNumber(const QString &cardNumber) { preferences().setText(cardNumberKey, cardNumber); }
QString readCardHolder() { return preferences().text(cardHolderKey); }
void saveCardHolder(const QString &cardHolder) { preferences().setText(cardHolderKey, cardHolder); }
QString readPhoneNumber() { return preferences().text(phoneNumberKey); }
void savePhoneNumber(const QString &phoneNumber) { preferences().setText(phoneNumberKey, phoneNumber); }
QString readUserName() { return preferences().text(userNameKey); }

// The other save functions leave the moment of writing to QSettings; this one forces it with
// sync(). Nothing is awaited inside, and co_return is what makes the function a coroutine.
QCoro::Task<> saveUserName(const QString &userName) {
    preferences().setText(userNameKey, userName);
    preferences().sync();
    co_return;
}

// The stored sense is "still to be shown": a missing key reads as true, and markIntroSeen() saves
// false.
bool readIntroFlag() { return preferences().flag(introKey, true); }
void markIntroSeen() { preferences().setFlag(introKey, false); }
bool readNewUserFlag() { return preferences().flag(newUserKey, true); }
void saveNewUserFlag(bool isNew) { preferences().setFlag(newUserKey, isNew); }
// The tutorial flags work the other way round from the intro flag: they hold "already shown", so a
// missing key reads as false.
bool readDashboardTutorialFlag() { return preferences().flag(dashboardTutorialKey, false); }
void saveDashboardTutorialFlag(bool shown) { preferences().setFlag(dashboardTutorialKey, shown); }
bool readMainTutorialFlag() { return preferences().flag(mainTutorialKey, false); }
void saveMainTutorialFlag(bool shown) { preferences().setFlag(mainTutorialKey, shown); }
QStringList readSelectedNumbers() { return preferences().textList(selectedNumbersKey); }
void saveSelectedNumbers(const QStringList &senders) { preferences().setTextList(selectedNumbersKey, senders); }
// Like the intro flag, this one is true until it is marked as shown.
bool isBankSmsInfoPending() { return preferences().flag(bankSmsShowKey, true); }
void markBankSmsInfoShown() { preferences().setFlag(bankSmsShowKey, false); }

QString currencyWord(BookCurrency currency) {
    return currency == BookCurrency::toman ? tomanWord : rialWord;
}

// Anything but the exact toman word counts as rial, including the empty text and unknown words.
BookCurrency currencyFromWord(const QString &word) {
    return word == tomanWord ? BookCurrency::toman : BookCurrency::rial;
}
