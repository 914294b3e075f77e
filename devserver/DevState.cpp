#include "DevState.h"

#include <QRandomGenerator>

QString DevState::newId() {
    // Ids look like the server's: 24 hexadecimal digits.
    const quint64 counter = m_nextId++;
    const quint64 salt = QRandomGenerator::global()->generate64() & 0xFFFFFFFFull;
    return QStringLiteral("%1%2").arg(salt, 8, 16, QLatin1Char('0')).arg(counter, 16, 16, QLatin1Char('0'));
}

DevUser &DevState::addUser(DevUser user) {
    if (user.id.isEmpty())
        user.id = newId();
    const QString id = user.id;
    m_users.insert(id, std::move(user));
    return m_users[id];
}

DevUser *DevState::userById(const QString &id) {
    auto found = m_users.find(id);
    return found == m_users.end() ? nullptr : &found.value();
}

DevUser *DevState::userByPhone(const QString &phoneNumber) {
    for (auto it = m_users.begin(); it != m_users.end(); ++it)
        if (it->phoneNumber == phoneNumber)
            return &it.value();
    return nullptr;
}

DevUser *DevState::userByToken(const QString &token) {
    if (token.isEmpty())
        return nullptr;
    const auto found = m_sessions.constFind(token);
    return found == m_sessions.constEnd() ? nullptr : userById(found.value());
}

QString DevState::issueToken(const QString &userId) {
    const QString token = QStringLiteral("t") + newId() + newId();
    m_sessions.insert(token, userId);
    return token;
}

void DevState::revokeToken(const QString &token) {
    m_sessions.remove(token);
}

QJsonObject *DevState::bookById(const QString &userId, const QString &bookId) {
    for (QJsonObject &book : m_books)
        if (book.value(QLatin1String("id")).toString() == bookId &&
            book.value(QLatin1String("user")).toString() == userId)
            return &book;
    return nullptr;
}

QJsonObject DevState::userJson(const DevUser &user) const {
    QJsonArray bookList;
    for (const QJsonObject &book : m_books) {
        if (book.value(QLatin1String("user")).toString() != user.id)
            continue;
        QJsonObject out = book;
        out.remove(QStringLiteral("user"));
        if (!out.contains(QLatin1String("accountPartyList")))
            out.insert(QStringLiteral("accountPartyList"), QJsonArray());
        if (!out.contains(QLatin1String("bookTransactions")))
            out.insert(QStringLiteral("bookTransactions"), QJsonArray());
        bookList.append(out);
    }
    QJsonObject json{
        {QStringLiteral("id"), user.id},
        {QStringLiteral("name"), user.name},
        {QStringLiteral("phoneNumber"), user.phoneNumber},
        {QStringLiteral("smsCredit"), QJsonValue(user.smsCredit)},
        {QStringLiteral("bookList"), bookList},
        {QStringLiteral("bankList"), QJsonArray()},
        {QStringLiteral("wareHouse"),
         QJsonValue(QJsonObject{{QStringLiteral("id"), QString(QStringLiteral("w") + user.id)},
                                {QStringLiteral("commodities"), QJsonArray()}})},
    };
    if (!user.cardNumber.isEmpty())
        json.insert(QStringLiteral("cardNumber"), user.cardNumber);
    if (!user.cardHolder.isEmpty())
        json.insert(QStringLiteral("cardHolder"), user.cardHolder);
    return json;
}

void DevState::seedDemo() {
    if (userByPhone(demoPhoneNumber()))
        return;
    DevUser demo;
    demo.name = QStringLiteral("کاربر نمونه");
    demo.phoneNumber = demoPhoneNumber();
    demo.password = demoPassword();
    demo.cardNumber = QStringLiteral("6037991234567890");
    demo.cardHolder = QStringLiteral("کاربر نمونه");
    demo.smsCredit = 120;
    const QString userId = addUser(demo).id;
    const QString bookId = newId();
    m_books.append(QJsonObject{
        {QStringLiteral("id"), bookId},
        {QStringLiteral("user"), userId},
        {QStringLiteral("name"), QStringLiteral("دفتر فروشگاه")},
        {QStringLiteral("description"), QStringLiteral("دفتر حساب مشتریان")},
        {QStringLiteral("currency"), QStringLiteral("تومان")},
        {QStringLiteral("debtSum"), 0},
        {QStringLiteral("claimSum"), 0},
    });
}

void DevState::putImage(const QString &folder, const QString &fileName, QByteArray bytes) {
    m_images.insert(folder + QLatin1Char('/') + fileName, std::move(bytes));
}

const QByteArray *DevState::image(const QString &folder, const QString &fileName) const {
    const auto found = m_images.constFind(folder + QLatin1Char('/') + fileName);
    return found == m_images.constEnd() ? nullptr : &found.value();
}

void DevState::removeImage(const QString &folder, const QString &fileName) {
    m_images.remove(folder + QLatin1Char('/') + fileName);
}
