/*
 * Registers the account routes, from sign-up to sign-out. Sign-up creates or refreshes an
 * unverified user and makes a code without giving a token; verifyCode then marks the user verified
 * and hands out the first token, after which login can do the same by password. These routes and
 * resendCode run without signedIn, since their caller may have no token yet. The handlers share
 * the users and tokens held in the server's state and change user records in place.
 */
#include "DevServer.h"

// The sign-in road and the account of the signed-in user.

namespace {

// Each call issues another token and adds it to the user's JSON, so both callers, login and
// verifyCode, finish all their checks before they come here.
QJsonObject withToken(DevServer &server, const DevUser &user) {
    QJsonObject answer = server.state().userJson(user);
    answer.insert(QStringLiteral("token"), server.state().issueToken(user.id));
    return answer;
}

}  // namespace

void installSessionRoutes(DevServer &server) {
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");

    server.route(get, QStringLiteral("users"), DevServer::signedIn([](DevServer &s, const DevRequest &, DevUser &user) {
        return DevResponse::json(s.state().userJson(user));
    }));

    server.route(post, QStringLiteral("users/login"), [](DevServer &s, const DevRequest &request) {
        const QJsonObject body = request.json();
        DevUser *user = s.state().userByPhone(body.value(QLatin1String("phoneNumber")).toString());
        // An unknown phone number and a wrong password get the same answer. The unverified state
        // is told only after the password has matched.
        if (!user || user->password != body.value(QLatin1String("password")).toString())
            return DevResponse::message(400, QStringLiteral("شماره همراه یا رمز عبور اشتباه است"));
        if (!user->verified)
            return DevResponse::message(403, QStringLiteral("شماره همراه شما هنوز تایید نشده است"));
        return DevResponse::json(withToken(s, *user));
    });

    server.route(post, QStringLiteral("users/signup"), [](DevServer &s, const DevRequest &request) {
        const QJsonObject body = request.json();
        const QString phone = body.value(QLatin1String("phoneNumber")).toString();
        // Only a verified number counts as taken. A number that was signed up but never confirmed
        // passes on and can be signed up again.
        if (DevUser *existing = s.state().userByPhone(phone); existing && existing->verified)
            return DevResponse::message(400, QStringLiteral("این شماره همراه قبلا ثبت شده است"));
        DevUser *user = s.state().userByPhone(phone);
        // A repeated sign-up keeps the earlier record with its id and credit; the starting credit
        // of 50 goes only to a number seen for the first time.
        if (!user) {
            DevUser fresh;
            fresh.phoneNumber = phone;
            fresh.verified = false;
            fresh.smsCredit = 50;
            user = &s.state().addUser(fresh);
        }
        // Both new and repeated sign-ups reach this point, so the latest name and password replace
        // those of an unconfirmed attempt.
        user->name = body.value(QLatin1String("name")).toString();
        user->password = body.value(QLatin1String("password")).toString();
        s.state().newVerifyCode(*user);
        return DevResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("کد تایید ارسال شد")}});
    });

    server.route(post, QStringLiteral("users/verifyCode"), [](DevServer &s, const DevRequest &request) {
        const QJsonObject body = request.json();
        DevUser *user = s.state().userByPhone(body.value(QLatin1String("phoneNumber")).toString());
        // The empty check must come before the comparison: a missing "verifyCode" field reads as
        // an empty string and would otherwise equal the empty code of a user who has none pending.
        if (!user || user->verifyCode.isEmpty() ||
            user->verifyCode != body.value(QLatin1String("verifyCode")).toString())
            return DevResponse::message(400, QStringLiteral("کد تایید اشتباه است"));
        user->verified = true;
        // Clearing the code makes it good for one use; sending it again falls into the refusal
        // above.
        user->verifyCode.clear();
        return DevResponse::json(withToken(s, *user));
    });

    server.route(post, QStringLiteral("users/resendCode"), [](DevServer &s, const DevRequest &request) {
        DevUser *user = s.state().userByPhone(request.json().value(QLatin1String("phoneNumber")).toString());
        if (!user)
            return DevResponse::message(404, QStringLiteral("این شماره همراه ثبت نشده است"));
        s.state().newVerifyCode(*user);
        return DevResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("کد تایید ارسال شد")}});
    });

    server.route(post, QStringLiteral("users/logout"), DevServer::signedIn([](DevServer &s, const DevRequest &request, DevUser &) {
        // The token to revoke is taken from the request itself, so signing out needs no body.
        s.state().revokeToken(request.bearerToken());
        return DevResponse::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("خارج شدید")}});
    }));

    server.route(QStringLiteral("PATCH"), QStringLiteral("user"),
                 DevServer::signedIn([](DevServer &, const DevRequest &request, DevUser &user) {
                     const QJsonObject body = request.json();
                     // All three fields are overwritten each time, and a missing one reads as an
                     // empty string. A body with only "name" therefore clears the card number and
                     // the card holder.
                     user.name = body.value(QLatin1String("name")).toString();
                     user.cardNumber = body.value(QLatin1String("cardNumber")).toString();
                     user.cardHolder = body.value(QLatin1String("cardHolder")).toString();
                     QJsonObject answer{{QStringLiteral("id"), user.id},
                                        {QStringLiteral("name"), user.name},
                                        {QStringLiteral("phoneNumber"), user.phoneNumber},
                                        {QStringLiteral("smsCredit"), QJsonValue(user.smsCredit)}};
                     // Empty card fields are left out of the answer rather than sent as empty
                     // strings.
                     if (!user.cardNumber.isEmpty())
                         answer.insert(QStringLiteral("cardNumber"), user.cardNumber);
                     if (!user.cardHolder.isEmpty())
                         answer.insert(QStringLiteral("cardHolder"), user.cardHolder);
                     return DevResponse::json(answer);
                 }));
}
