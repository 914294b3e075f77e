#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Where a picked image comes from.
enum class ImageSource { camera, gallery };

// The quality every picked image is recompressed to (0 to 100).
inline constexpr int pickedImageQuality = 33;

using PickedImageHandler = std::function<void(const std::optional<QString> &file)>;

// Asks the device for one image from the camera or the gallery and hands
// the picked file (a JPEG recompressed at quality 33, oriented upright) to
// `onPicked`, or none when the user cancelled or nothing could be had.
//
// - gallery: the platform's file dialog with image filters;
// - camera: a full-window viewfinder with a shutter button (the rear camera
//   preferred); without any camera, an error top message says so.
//
// `onPicked` runs once, and never after `context` is destroyed.
void pickImageFromSource(QWidget *context, ImageSource source, PickedImageHandler onPicked);

// Tests replace the device picker by a function of their own (an empty
// function puts the device picker back).
using ImageSourcePicker = std::function<void(QWidget *context, ImageSource source, PickedImageHandler onPicked)>;
void setImageSourcePicker(ImageSourcePicker picker);

// True when the machine has a camera (QMediaDevices::videoInputs).
bool hasCamera();
// Tests say whether there is a camera (none: the machine is asked again).
void setCameraPresence(std::optional<bool> present);

// Writes `image` (scaled down to largestImageSide, see
// core/storage/ImageFile.h) as a new JPEG file at `quality` in the folder of picked
// images (private to the user, under a name nobody can guess, removed when
// the program ends); returns its path. None for a null image, a quality outside 0 to
// 100 (refused), or a write failure.
std::optional<QString> saveAsPickedJpeg(const QImage &image, int quality = pickedImageQuality);
// Reads an image file (turned upright by its orientation tag, and scaled
// down while it is read, so a photo of any size is taken) and writes it as
// a new JPEG as above.
std::optional<QString> recompressImageFile(const QString &path, int quality = pickedImageQuality);

// The file dialog's filter: the image formats this machine can read.
QString galleryFileFilter();
