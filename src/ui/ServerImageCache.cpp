/*
 * Keeps decoded images in memory and fetches missing ones, from a local copy first and then from
 * the server. image() answers at once and starts fetch() when needed; load() builds on it and
 * waits for imageReady or imageFailed to give one callback. A key sits in m_loading while it is
 * fetched and in m_failedAt after a failure, which holds off new attempts for a while.
 */
#include "ui/ServerImageCache.h"

#include "core/AppLog.h"
#include "core/storage/ImageFile.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr qint64 retryAfterMs = 30'000;
constexpr int budgetKilobytes = 64 * 1024;

QImage decode(const QString &path) {
    return readImageWithin(path);
}

// Costs are kilobytes of decoded pixels, not of file size: 1920 by 1080 at 4 bytes a pixel costs
// 8100, so eight such images fit the budget. The minimum of 1 keeps tiny images from counting as
// free.
int costOf(const QImage &image) {
    return std::max<int>(1, static_cast<int>(image.sizeInBytes() / 1024));
}

}  // namespace

ServerImageCache &ServerImageCache::instance() {
    // The application object becomes the parent, so it must exist before the first call.
    static ServerImageCache *cache = new ServerImageCache(QCoreApplication::instance());
    return *cache;
}

ServerImageCache::ServerImageCache(QObject *parent) : QObject(parent) {
    m_images.setMaxCost(budgetKilobytes);
}

QString ServerImageCache::keyOf(ImageFolder folder, const QString &imageId, const std::optional<QString> &imageType) {
    const QString type = imageTypeOrDefault(imageType);
    // An empty key marks an invalid id or type; image() and load() then stop before any lookup or
    // download.
    if (!isValidImageId(imageId) || !isValidImageType(type))
        return {};
    return imageFolderName(folder) + QLatin1Char('/') + imageId + type;
}

QImage ServerImageCache::image(ImageFolder folder, const QString &imageId, const std::optional<QString> &imageType) {
    const QString key = keyOf(folder, imageId, imageType);
    if (key.isEmpty())
        return {};
    if (const QImage *found = m_images.object(key))
        return *found;
    if (m_loading.contains(key))
        return {};
    // A failure at 10,000 ms blocks new attempts until 40,000 ms.
    if (const auto failed = m_failedAt.constFind(key);
        failed != m_failedAt.constEnd() && QDateTime::currentMSecsSinceEpoch() - failed.value() < retryAfterMs)
        return {};
    // Marked before the call, because fetch() removes the key itself and may do so before it
    // returns.
    m_loading.insert(key);
    fetch(key, folder, imageId, imageTypeOrDefault(imageType));
    // A local copy may have been read before fetch() first waited.
    if (const QImage *found = m_images.object(key))
        return *found;
    return {};
}

void ServerImageCache::load(ImageFolder folder, const QString &imageId, const std::optional<QString> &imageType,
                            QObject *context, std::function<void(const QImage &)> onReady) {
    const QString key = keyOf(folder, imageId, imageType);
    if (key.isEmpty()) {
        onReady(QImage());
        return;
    }
    const QImage now = image(folder, imageId, imageType);
    if (!now.isNull()) {
        onReady(now);
        return;
    }
    if (!m_loading.contains(key)) {
        // Failed a moment ago: not tried again yet.
        onReady(QImage());
        return;
    }
    // One answer only: whichever of the two signals names the key first.
    auto connections = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
    // The connections do not exist yet when this lambda is made, so it holds a shared pointer to
    // the pair filled in below.
    auto finish = [this, key, connections, onReady](const QString &done, bool ready) {
        if (done != key)
            return;
        disconnect(connections->first);
        disconnect(connections->second);
        // QCache does not keep an image that costs more than the whole budget, so even a ready
        // signal can end in a null image.
        const QImage *found = ready ? m_images.object(key) : nullptr;
        onReady(found ? *found : QImage());
    };
    connections->first = connect(this, &ServerImageCache::imageReady, context,
                                 [finish](const QString &done) { finish(done, true); });
    connections->second = connect(this, &ServerImageCache::imageFailed, context,
                                  [finish](const QString &done) { finish(done, false); });
}

void ServerImageCache::clear() {
    // Running fetches are not cancelled; the new number makes them drop their result without a
    // signal.
    ++m_generation;
    m_images.clear();
    m_loading.clear();
    m_failedAt.clear();
}

// The arguments are taken by value because the coroutine outlives the caller's references once it
// waits.
QCoro::Task<> ServerImageCache::fetch(QString key, ImageFolder folder, QString imageId, QString imageType) {
    const quint64 generation = m_generation;
    QImage decoded;
    try {
        const std::optional<QString> local = findLocalImage(imageId, imageType);
        if (local && QFileInfo::exists(*local))
            decoded = co_await QtConcurrent::run(decode, *local);
        // A local copy that is not an image does not stand in for the
        // server's.
        if (decoded.isNull()) {
            const QString path = co_await downloadServerImage(imageId, imageType, folder == ImageFolder::transaction);
            decoded = co_await QtConcurrent::run(decode, path);
        }
    } catch (const std::exception &error) {
        // An exception leaves the image null, so a failed download and an undecodable file are
        // handled alike below.
        qCDebug(appLog) << "image" << key << "not loaded:" << error.what();
    }
    // This check comes before m_loading is touched: after clear(), the same key may already belong
    // to a newer fetch.
    if (generation != m_generation)
        co_return;  // cleared meanwhile
    m_loading.remove(key);
    if (decoded.isNull()) {
        m_failedAt.insert(key, QDateTime::currentMSecsSinceEpoch());
        Q_EMIT imageFailed(key);
        co_return;
    }
    m_failedAt.remove(key);
    // The cost is taken first, since the move on the next line empties the image.
    const int cost = costOf(decoded);
    m_images.insert(key, new QImage(std::move(decoded)), cost);
    // Sent after the insert, so that receivers find the image in the cache.
    Q_EMIT imageReady(key);
}
