#pragma once

#include "ui/ImagePicker.h"
#include "ui/ModalLayer.h"

#include <QImage>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;
class QToolButton;

// The camera's viewfinder over the whole window: the live picture, a
// shutter button and a close button. A shot is recompressed like every
// picked image and handed back; closing (or the back action) hands back
// none. A camera that fails shows an error top message.
class CameraCaptureLayer : public ModalLayer {
    Q_OBJECT
public:
    // Opens the viewfinder for `context`; `onPicked` runs once.
    static void capture(QWidget *context, PickedImageHandler onPicked);

    ~CameraCaptureLayer() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CameraCaptureLayer(QWidget *context, PickedImageHandler onPicked);
    void finish(const std::optional<QString> &file);
    void fail();
    void layoutButtons();

    PickedImageHandler m_onPicked;
    QMediaCaptureSession *m_session;
    QCamera *m_camera;
    QImageCapture *m_imageCapture;
    QVideoSink *m_sink;
    QToolButton *m_shutter;
    QToolButton *m_close;
    QImage m_frame;
    bool m_answered = false;
};
