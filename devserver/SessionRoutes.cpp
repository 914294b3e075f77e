#include "DevServer.h"

// Requests of the signed-in session. The program's sign-in road adds the
// login, sign-up and verification answers here.
void installSessionRoutes(DevServer &server) {
    server.route(QStringLiteral("GET"), QStringLiteral("users"), [](DevServer &s, const DevRequest &request) {
        DevUser *user = s.authenticate(request);
        if (!user)
            return DevResponse::message(401, QStringLiteral("نشست شما به پایان رسیده است، دوباره وارد شوید"));
        return DevResponse::json(s.state().userJson(*user));
    });
}
