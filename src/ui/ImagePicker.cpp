/*
 * Gets one image from the gallery or the camera and hands back the path of a fresh JPEG in a
 * temporary folder. pickImageFromSource() wraps the caller's handler in guarded(), then passes it
 * to a replacement picker if one is set, to the file dialog, or to the camera layer. A gallery
 * file goes through recompressImageFile(), which reads it and leaves the writing to
 * saveAsPickedJpeg(). The replacement picker, the camera answer and the folder are static and
 * shared by the whole program.
 */
#include "ui/ImagePicker.h"

#include "core/AppLog.h"
#include "core/storage/ImageFile.h"
#include "ui/CameraCaptureLayer.h"
#include "ui/FileDialogPlacement.h"
#include "ui/MySnackbar.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

namespace {

ImageSourcePicker &pickerOverride() {
    static ImageSourcePicker picker;
    return picker;
}

// A folder of this run's own with a name nobody can guess, open to this
// user alone, removed when the program ends: another user of the machine
// can neither read a picked image nor swap it before it is uploaded.
QString pickedImagesFolder() {
    // Created on first use and kept for the run. If creation fails it is not tried again, and
    // every later save returns none.
    static QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("nivaro-picked-XXXXXX")));
    return folder.isValid() ? folder.path() : QString();
}

// Runs `onPicked` once, only while `context` lives.
PickedImageHandler guarded(QWidget *context, PickedImageHandler onPicked) {
    QPointer<QWidget> guard(context);
    // The flag is shared because copies of a std::function copy their captures; with a plain bool
    // each copy could answer once. It is set before onPicked runs, so a call made from inside the
    // handler is dropped as well.
    auto done = std::make_shared<bool>(false);
    return [guard, done, onPicked = std::move(onPicked)](const std::optional<QString> &file) {
        if (*done || !guard)
            return;
        *done = true;
        onPicked(file);
    };
}

void pickFromGallery(QWidget *context, PickedImageHandler onPicked) {
    QFileDialog *dialog = newOpenFileDialog(
        context, QStringLiteral("انتخاب از گالری"),
        existingStartFolder({QStandardPaths::PicturesLocation, QStandardPaths::HomeLocation}), galleryFileFilter());
    // One answer: the chosen file (recompressed), or none when cancelled.
    auto answered = std::make_shared<bool>(false);
    // Relies on fileSelected coming before finished. In the other order, finished would report a
    // cancel first and guarded() would drop the real file. An unreadable file counts as answered
    // too, so its empty result is not followed by a second one.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [onPicked, answered](const QString &path) {
        *answered = true;
        const std::optional<QString> picked = recompressImageFile(path);
        if (!picked)
            qCWarning(appLog) << "the chosen file is not a readable image";
        onPicked(picked);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [onPicked, answered](int) {
        if (!*answered)
            onPicked(std::nullopt);
    });
    dialog->open();
}

}  // namespace

void setImageSourcePicker(ImageSourcePicker picker) {
    pickerOverride() = std::move(picker);
}

namespace {

std::optional<bool> &cameraPresence() {
    static std::optional<bool> present;
    return present;
}

}  // namespace

void setCameraPresence(std::optional<bool> present) {
    cameraPresence() = present;
}

bool hasCamera() {
    // Tests whether an answer was set, not what it is: a stored false returns false here without
    // asking the machine.
    if (const std::optional<bool> &present = cameraPresence())
        return *present;
    return !QMediaDevices::videoInputs().isEmpty();
}

QString galleryFileFilter() {
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList patterns;
    // Offers just the formats whose Qt plugin is present. With jpg and png alone the patterns
    // become "*.jpg *.png".
    for (const char *format : {"jpg", "jpeg", "png", "webp", "bmp", "gif", "heic", "heif", "tif", "tiff"})
        if (readable.contains(QByteArray(format)))
            patterns << QStringLiteral("*.%1").arg(QLatin1String(format));
    return QStringLiteral("تصاویر (%1)").arg(patterns.join(QLatin1Char(' ')));
}

std::optional<QString> saveAsPickedJpeg(const QImage &image, int quality) {
    if (quality < 0 || quality > 100) {
        qCWarning(appLog) << "image quality out of range:" << quality;
        return std::nullopt;
    }
    if (image.isNull())
        return std::nullopt;
    // No side beyond what the program sends (a camera's picture may be larger).
    const QImage bounded = image.width() > largestImageSide || image.height() > largestImageSide
                               ? image.scaled(largestImageSide, largestImageSide, Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation)
                               : image;
    const QString folder = pickedImagesFolder();
    if (folder.isEmpty())
        return std::nullopt;
    const QString path =
        QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
    // QSaveFile puts the data in place on commit(), so a failed write leaves no half-written JPEG
    // at the path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    // JPEG has no alpha: transparent parts become white, not black.
    QImage opaque = bounded;
    if (bounded.hasAlphaChannel()) {
        opaque = QImage(bounded.size(), QImage::Format_RGB32);
        // Taken over so that drawing at (0, 0) covers the whole canvas; with differing ratios the
        // picture would come out at another size.
        opaque.setDevicePixelRatio(bounded.devicePixelRatio());
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, bounded);
    }
    if (!writer.write(opaque) || !file.commit())
        return std::nullopt;
    // Comes after commit(), when the file exists under its final name.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

std::optional<QString> recompressImageFile(const QString &path, int quality) {
    // Checked before reading, so a bad quality does not cost the decoding of a large photo.
    if (quality < 0 || quality > 100) {
        qCWarning(appLog) << "image quality out of range:" << quality;
        return std::nullopt;
    }
    const QImage image = readImageWithin(path);
    if (image.isNull())
        return std::nullopt;
    return saveAsPickedJpeg(image, quality);
}

void pickImageFromSource(QWidget *context, ImageSource source, PickedImageHandler onPicked) {
    if (!context) {
        return;
    }
    // Every route below gets this wrapped handler, so a replacement picker is held to a single
    // answer as well.
    PickedImageHandler answer = guarded(context, std::move(onPicked));
    if (const ImageSourcePicker &picker = pickerOverride()) {
        picker(context, source, answer);
        return;
    }
    if (source == ImageSource::gallery) {
        pickFromGallery(context, answer);
        return;
    }
    // Asked after the gallery branch, which needs no camera. The empty answer lets the caller end
    // its pick.
    if (!hasCamera()) {
        showMySnackbar({QStringLiteral("دوربینی روی این دستگاه پیدا نشد"), context, MySnackbarType::error});
        answer(std::nullopt);
        return;
    }
    CameraCaptureLayer::capture(context, answer);
}
