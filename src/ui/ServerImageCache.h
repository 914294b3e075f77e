#pragma once

#include "core/storage/ImageStore.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

// The one image cache of the list and detail pages: server images of
// commodities and transactions, kept decoded in memory (up to a budget),
// read from the local image store when a copy is there, otherwise
// downloaded once with the token header and stored there for next time.
//
// For a list delegate: ask image(); a null image means "not yet" (the
// cache starts loading it); repaint the rows when imageReady() names the
// key. For one widget: load() calls back once the image is there.
//
// A failed load is not retried for 30 seconds (so a list that repaints does
// not hammer the server); clear() forgets everything (at logout).
class ServerImageCache : public QObject {
    Q_OBJECT
public:
    // The program's cache.
    static ServerImageCache &instance();

    // The key of an image: folder/id+type; empty for a refused id or type.
    static QString keyOf(ImageFolder folder, const QString &imageId, const std::optional<QString> &imageType);

    // The image when it is in memory; otherwise a null image, and loading
    // starts (once).
    QImage image(ImageFolder folder, const QString &imageId, const std::optional<QString> &imageType);

    // Calls `onReady` with the image once it is there (at once when it is in
    // memory), or with a null image when it cannot be had; never after
    // `context` is destroyed.
    void load(ImageFolder folder, const QString &imageId, const std::optional<QString> &imageType,
              QObject *context, std::function<void(const QImage &)> onReady);

    bool isLoading(const QString &key) const { return m_loading.contains(key); }
    void clear();

Q_SIGNALS:
    void imageReady(const QString &key);
    void imageFailed(const QString &key);

private:
    explicit ServerImageCache(QObject *parent = nullptr);
    QCoro::Task<> fetch(QString key, ImageFolder folder, QString imageId, QString imageType);

    QCache<QString, QImage> m_images;
    QSet<QString> m_loading;
    QHash<QString, qint64> m_failedAt;
    quint64 m_generation = 0;
};
