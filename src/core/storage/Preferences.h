#pragma once

#include "core/records/Enums.h"

#include <QCoro/QCoroTask>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

class SecretStore;

// The key-value preferences of the program. Loaded once; every read after
// that is synchronous. A write changes the value at once and is persisted in
// the background. The session token lives in the secret store, never in the
// preferences file.
class Preferences {
public:
    Preferences(const QString &settingsFile, std::shared_ptr<SecretStore> secrets);
    ~Preferences();

    // Reads what must be read asynchronously (the token).
    QCoro::Task<> load();

    QString text(const QString &key) const;
    void setText(const QString &key, const QString &value);
    // A stored value that is not a boolean gives the fallback.
    bool flag(const QString &key, bool fallback) const;
    void setFlag(const QString &key, bool value);
    QStringList textList(const QString &key) const;
    void setTextList(const QString &key, const QStringList &value);

    QString token() const { return m_token; }
    void setToken(const QString &token);

    // Writes pending values to the file now.
    void sync();

    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
    std::shared_ptr<SecretStore> m_secrets;
    QString m_token;
};

// The preferences handle of the process (the registry's instance).
Preferences &preferences();

// Accessors by key. Texts read as the empty text when absent.
QString readToken();
void saveToken(const QString &token);
QString readActiveBookId();
void saveActiveBookId(const QString &bookId);
BookCurrency readCurrency();
void saveCurrency(BookCurrency currency);
QString readCardNumber();
void saveCardNumber(const QString &cardNumber);
QString readCardHolder();
void saveCardHolder(const QString &cardHolder);
QString readPhoneNumber();
void savePhoneNumber(const QString &phoneNumber);
QString readUserName();
// Returns once the value has been written to the file.
QCoro::Task<> saveUserName(const QString &userName);
bool readIntroFlag();
void markIntroSeen();
bool readNewUserFlag();
void saveNewUserFlag(bool isNew);
bool readDashboardTutorialFlag();
void saveDashboardTutorialFlag(bool shown);
bool readMainTutorialFlag();
void saveMainTutorialFlag(bool shown);
QStringList readSelectedNumbers();
void saveSelectedNumbers(const QStringList &senders);
bool isBankSmsInfoPending();
void markBankSmsInfoShown();

// The Persian word stored for a currency ("ریال" or "تومان").
QString currencyWord(BookCurrency currency);
BookCurrency currencyFromWord(const QString &word);
