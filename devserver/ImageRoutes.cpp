/*
 * Serves stored images over GET, with one handler per folder. The handler cuts the file name out
 * of the request path, looks the bytes up in DevState under folder and name, and sends them with a
 * content type derived from the extension.
 */
#include "DevServer.h"

// Images of commodities and transactions: GET "commodity/<id><type>" and
// "transaction/<id><type>" answer the stored bytes to a signed-in user.
namespace {

QByteArray contentTypeOf(const QString &fileName) {
    // Lower-casing makes "A.PNG" and "a.png" give the same type. Names with other extensions, or
    // none, fall through to JPEG.
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".png")))
        return "image/png";
    if (lower.endsWith(QLatin1String(".webp")))
        return "image/webp";
    if (lower.endsWith(QLatin1String(".gif")))
        return "image/gif";
    return "image/jpeg";
}

DevServer::Handler imageHandler(const QString &folder) {
    // The folder is captured by value because the handler runs after this function has returned,
    // when the reference would no longer be usable.
    return DevServer::signedIn([folder](DevServer &server, const DevRequest &request, DevUser &) {
        // Skips the folder and its slash: for "commodity/ab.png" the folder has 9 characters, so
        // the name starts at index 10 and is "ab.png".
        const QString fileName = request.path.mid(folder.size() + 1);
        // Stored names are a single path segment, so an empty name or one with a further slash is
        // answered as not found before the lookup.
        if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
            return DevResponse::message(404, QStringLiteral("تصویر پیدا نشد"));
        const QByteArray *bytes = server.state().image(folder, fileName);
        if (!bytes)
            return DevResponse::message(404, QStringLiteral("تصویر پیدا نشد"));
        return DevResponse::raw(200, *bytes, contentTypeOf(fileName));
    });
}

}  // namespace

void installImageRoutes(DevServer &server) {
    for (const QString &folder : {QStringLiteral("commodity"), QStringLiteral("transaction")})
        server.route(QStringLiteral("GET"), folder + QLatin1Char('/'), imageHandler(folder));
}
