/*
 * Turns image ids and types into server URLs and local file names, and fills the local store from
 * the server or from a picked file. Ids and types pass the same two checks before they become part
 * of a URL or a path, so such a name holds no separator and no parent folder. Both ways of storing
 * write through QSaveFile, which puts the new file in place only on commit.
 */
#include "core/storage/ImageStore.h"

#include "core/net/ApiClient.h"
#include "core/AppEnvironment.h"
#include "core/storage/ImageFile.h"
#include "core/storage/Preferences.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <stdexcept>

namespace {

// The ranges are spelled out because QChar's own letter and digit tests also accept characters
// beyond ASCII.
bool isAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool decodesAsImage(const QByteArray &bytes) {
    return !readImageWithin(bytes).isNull();
}

// The one network manager of image downloads, owned by the application.
QNetworkAccessManager *imageNetwork() {
    // The QPointer turns null when the application deletes the manager, so the next call makes a
    // new one instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> network;
    if (!network)
        network = new QNetworkAccessManager(QCoreApplication::instance());
    return network;
}

// The coroutine may resume from one of the reply's own signals; deleteLater leaves the deletion to
// the event loop, so the reply is not destroyed while it is still emitting.
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

}  // namespace

QString imageFolderName(ImageFolder folder) {
    return folder == ImageFolder::commodity ? QStringLiteral("commodity") : QStringLiteral("transaction");
}

ImageFolder imageFolderFor(bool isTransactionImage) {
    return isTransactionImage ? ImageFolder::transaction : ImageFolder::commodity;
}

bool isValidImageId(const QString &imageId) {
    if (imageId.isEmpty() || imageId.size() > 64)
        return false;
    for (const QChar c : imageId)
        if (!isAsciiLetterOrDigit(c) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    return true;
}

bool isValidImageType(const QString &imageType) {
    // The sizes include the dot: ".webp" passes, "." and ".tar.gz" do not. The size test comes
    // first, as front() needs a string that is not empty.
    if (imageType.size() < 2 || imageType.size() > 6 || imageType.front() != QLatin1Char('.'))
        return false;
    for (qsizetype i = 1; i < imageType.size(); ++i)
        if (!isAsciiLetterOrDigit(imageType.at(i)))
            return false;
    return true;
}

QString imageTypeOrDefault(const std::optional<QString> &imageType) {
    return imageType && !imageType->isEmpty() ? *imageType : QStringLiteral(".jpg");
}

std::optional<QUrl> imageUrl(ImageFolder folder, const QString &imageId, const std::optional<QString> &imageType) {
    const QString type = imageTypeOrDefault(imageType);
    if (!isValidImageId(imageId) || !isValidImageType(type))
        return std::nullopt;
    const QUrl base = appEnvironment().apiBaseUrl;
    if (!isAcceptableApiBaseUrl(base))
        return std::nullopt;
    const QByteArray relative =
        imageFolderName(folder).toLatin1() + '/' + QUrl::toPercentEncoding(imageId + type);
    // Resolving replaces whatever follows the last slash of the base path: "/api/" gives
    // "/api/commodity/abc.jpg", while "/api" would lose its "api".
    return base.resolved(QUrl(QString::fromLatin1(relative), QUrl::StrictMode));
}

QByteArray imageAuthorizationHeader() {
    return QByteArray("Bearer ") + readToken().toUtf8();
}

std::optional<QString> findLocalImage(const QString &imageId, const std::optional<QString> &imageType) {
    const QString type = imageTypeOrDefault(imageType);
    if (!isValidImageId(imageId) || !isValidImageType(type))
        return std::nullopt;
    const QString folder = documentsFolder();
    if (folder.isEmpty())
        return std::nullopt;
    return QDir(folder).filePath(imageId + type);
}

// The id and type are taken by value: the coroutine's frame then owns them across each co_await,
// when the caller's strings may be gone.
QCoro::Task<QString> downloadServerImage(QString imageId, std::optional<QString> imageType, bool isTransactionImage,
                                         TransferLimits limits) {
    // Both are worked out before any request. A refused id or type empties both, and the URL is
    // tested first, so it is reported as invalid_argument and not as a missing folder.
    const std::optional<QUrl> url = imageUrl(imageFolderFor(isTransactionImage), imageId, imageType);
    const std::optional<QString> target = findLocalImage(imageId, imageType);
    if (!url)
        throw std::invalid_argument("refused image id or type, or unusable server address");
    if (!target)
        throw std::runtime_error("no documents folder");

    QNetworkRequest request(*url);
    prepareRequest(request, limits);
    request.setRawHeader("Authorization", imageAuthorizationHeader());
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(imageNetwork()->get(request));
    // The size bound, the collecting and the deadline work while the coroutine is suspended, so
    // they are set up before the wait.
    limitAnswerSize(*reply, limits.largestAnswer);
    // Read as every answer is: Qt takes no more of it from the network than
    // a small buffer ahead of what is read.
    collectAnswer(*reply, limits.largestAnswer);
    limitTransferTime(*reply, limits.deadlineMs);
    co_await reply.get();

    // A failed answer leaves here by exception, before its body is decoded or a file is opened.
    const ApiResponse answer =
        checkedResponse(*reply, QStringLiteral("GET image ") + imageFolderName(imageFolderFor(isTransactionImage)));
    // Only an image is kept: any other answer (a page of a proxy, an empty
    // body) would otherwise stand for the image from now on.
    const QByteArray bytes = answer.body;
    // Decoding a large picture takes time, so it runs on a pool thread and the coroutine waits
    // without blocking its own.
    if (!co_await QtConcurrent::run(decodesAsImage, bytes))
        throw std::runtime_error("the answer is not an image");
    // If a step fails, the file is not committed and QSaveFile drops what was written, so an older
    // copy stays as it was.
    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("the image cannot be stored");
    co_return *target;
}

std::optional<QString> saveImageToLocalStore(const QString &pickedFile, const QString &imageId) {
    const QString suffix = QFileInfo(pickedFile).suffix();
    // The suffix is what follows the last dot, in its own case: "a.b.PNG" gives ".PNG".
    // findLocalImage builds this same path only when given that same type.
    const QString type = QLatin1Char('.') + suffix;
    if (suffix.isEmpty() || !isValidImageId(imageId) || !isValidImageType(type))
        return std::nullopt;
    const QString folder = documentsFolder();
    if (folder.isEmpty())
        return std::nullopt;
    QFile source(pickedFile);
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = source.readAll();
    const QString target = QDir(folder).filePath(imageId + type);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    return target;
}
