/*
 * Shows the live camera picture in a modal layer and answers the caller with one saved picture's
 * file or with none. One capture session feeds two outputs from the camera: the video sink
 * delivers frames that are kept in m_frame and painted, and the image capture delivers the still
 * that is saved. The shutter, the close button and errors lead to finish(), while a layer closed
 * in another way is answered by the closed handler. Both check m_answered, so whichever comes
 * first gives the single answer.
 */
#include "ui/CameraCaptureLayer.h"

#include "core/AppLog.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// Takes the first camera on the back of the device, and otherwise the system's default. With no
// camera at all that default is a null device.
QCameraDevice preferredCamera() {
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    for (const QCameraDevice &camera : cameras)
        if (camera.position() == QCameraDevice::BackFace)
            return camera;
    return QMediaDevices::defaultVideoInput();
}

// Half the side serves twice: a 72 pixel button gets a 36 pixel icon and, through %1 in the style,
// a corner radius of 36, which turns the square into a circle. The style must therefore contain
// %1.
QToolButton *roundButton(QWidget *parent, const QIcon &icon, int side, const QString &style, const QString &name) {
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(side / 2, side / 2));
    button->setFixedSize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(style.arg(side / 2));
    return button;
}

}  // namespace

void CameraCaptureLayer::capture(QWidget *context, PickedImageHandler onPicked) {
    auto *layer = new CameraCaptureLayer(context, std::move(onPicked));
    if (!layer->open())
        return;
}

CameraCaptureLayer::CameraCaptureLayer(QWidget *context, PickedImageHandler onPicked)
    : ModalLayer(context), m_onPicked(std::move(onPicked)), m_session(new QMediaCaptureSession(this)),
      m_camera(new QCamera(preferredCamera(), this)), m_imageCapture(new QImageCapture(this)),
      m_sink(new QVideoSink(this)) {
    setBarrierColor(Qt::black);
    setEnterDuration(0);
    m_shutter = roundButton(this, materialIcon(0xe412, Qt::black), 72,
                            QStringLiteral("QToolButton { background: white; border: 4px solid rgba(255,255,255,120);"
                                           " border-radius: %1px; }"
                                           "QToolButton:pressed { background: #dddddd; }"),
                            QStringLiteral("گرفتن عکس"));
    m_close = roundButton(this, icon(IconFont::platform, 62469, Qt::white), 48,
                          QStringLiteral("QToolButton { background: rgba(0,0,0,110); border: none;"
                                         " border-radius: %1px; }"),
                          QStringLiteral("بستن"));
    // Stays disabled until readyForCaptureChanged reports true, since a capture asked for before
    // that fails.
    m_shutter->setEnabled(false);

    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_imageCapture);
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        m_frame = frame.toImage();
        update();
    });
    connect(m_imageCapture, &QImageCapture::readyForCaptureChanged, m_shutter, &QToolButton::setEnabled);
    connect(m_imageCapture, &QImageCapture::imageCaptured, this,
            [this](int, const QImage &image) { finish(saveAsPickedJpeg(image)); });
    connect(m_imageCapture, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString &text) {
                qCWarning(appLog) << "capture failed:" << text;
                fail();
            });
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        qCWarning(appLog) << "camera failed:" << text;
        fail();
    });
    connect(m_shutter, &QToolButton::clicked, this, [this] {
        // Disabled at once so that a double click takes one picture; the readiness signal is what
        // enables it again.
        m_shutter->setEnabled(false);
        m_imageCapture->capture();
    });
    connect(m_close, &QToolButton::clicked, this, [this] { finish(std::nullopt); });
    // The back action and a closing context both end without a picture.
    connect(this, &ModalLayer::closed, this, [this] {
        // finish() sets m_answered before it closes the layer, so none is answered here just when
        // something else closed it.
        m_camera->stop();
        if (!m_answered) {
            m_answered = true;
            if (m_onPicked)
                m_onPicked(std::nullopt);
        }
    });
    m_camera->start();
}

CameraCaptureLayer::~CameraCaptureLayer() = default;

void CameraCaptureLayer::finish(const std::optional<QString> &file) {
    if (m_answered)
        return;
    // Must be set before close(): the closed handler would otherwise answer none ahead of the
    // file.
    m_answered = true;
    m_camera->stop();
    close();
    if (m_onPicked)
        m_onPicked(file);
}

void CameraCaptureLayer::fail() {
    // A camera can report several errors in a row; the message is shown for the first, and not at
    // all once an answer was given.
    if (m_answered)
        return;
    if (QWidget *where = context())
        showMySnackbar({QStringLiteral("دوربین در دسترس نیست"), where, MySnackbarType::error});
    finish(std::nullopt);
}

void CameraCaptureLayer::layoutButtons() {
    m_shutter->move((width() - m_shutter->width()) / 2, height() - m_shutter->height() - 40);
    // The close button keeps 16 pixels from the leading corner: in a window 400 wide it stands at
    // x = 16 from left to right, and at 400 - 48 - 16 = 336 from right to left.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - m_close->width() - 16 : 16;
    m_close->move(x, 16);
}

void CameraCaptureLayer::resizeEvent(QResizeEvent *event) {
    ModalLayer::resizeEvent(event);
    layoutButtons();
}

void CameraCaptureLayer::paintEvent(QPaintEvent *event) {
    ModalLayer::paintEvent(event);
    // Until the first frame arrives, just the base layer's painting shows.
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture fills the window, cut at the sides it overflows.
    const QSize scaled = m_frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A 1920x1080 frame in an 800x800 window is scaled to 1422x800; centring it leaves 311 pixels
    // outside on either side.
    QRect target(QPoint(0, 0), scaled);
    target.moveCenter(rect().center());
    painter.drawImage(target, m_frame);
}
