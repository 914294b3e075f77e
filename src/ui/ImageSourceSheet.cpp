/*
 * Builds a small dialog offering the gallery and, when a camera is found, the camera, and turns
 * each way out of it into one optional answer. The row taps, the cancel action and the dismissal
 * signal all hold copies of one closure over a shared handler, and the first to run empties it for
 * the others.
 */
#include "ui/ImageSourceSheet.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The text takes stretch 1, so the icon keeps its own width and the label fills the rest of the
// row.
TapArea *sourceRow(QWidget *parent, int codePoint, const QString &text, const QString &name) {
    const AppTheme &theme = appTheme();
    auto *row = new TapArea(parent);
    row->setObjectName(name);
    row->setHighlightRadius(10);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    auto *sign = new QLabel(row);
    sign->setPixmap(iconPixmap(IconFont::platform, codePoint, 28, theme.seed));
    layout->addWidget(sign);
    auto *label = new QLabel(text, row);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme.font(TextStyle::titleSmall));
    layout->addWidget(label, 1);
    return row;
}

}  // namespace

PlatformAlertDialog *ImageSourceSheet::ask(QWidget *context, AnswerHandler onAnswer) {
    const bool offerCamera = hasCamera();
    const AppTheme &theme = appTheme();
    auto *dialog = new PlatformAlertDialog(context);
    dialog->setObjectName(QStringLiteral("imageSourceSheet"));
    dialog->setTitleText(QStringLiteral("انتخاب تصویر"), theme.fontOf(17, 700));

    // The answer is given once, whichever way the dialog ends.
    auto answer = std::make_shared<AnswerHandler>(std::move(onAnswer));
    // Copies of this closure share one handler through the shared pointer, so emptying it in one
    // copy silences the rest.
    auto give = [answer](std::optional<ImageSource> source) {
        if (!*answer)
            return;
        // The handler leaves the shared slot before it runs, so a second ending set off from
        // inside it finds the slot empty. The explicit null is needed because a moved-from
        // std::function has no specified content.
        AnswerHandler handler = std::move(*answer);
        *answer = nullptr;
        handler(source);
    };

    auto *rows = new QWidget;
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (offerCamera) {
        TapArea *camera = sourceRow(rows, 62453, QStringLiteral("باز کردن دوربین"), QStringLiteral("cameraRow"));
        layout->addWidget(camera);
        QObject::connect(camera, &TapArea::tapped, dialog, [dialog, give] {
            dialog->close();
            give(ImageSource::camera);
        });
    }
    TapArea *gallery = sourceRow(rows, 63335, QStringLiteral("انتخاب از گالری"), QStringLiteral("galleryRow"));
    layout->addWidget(gallery);
    dialog->setContentWidget(rows, 14);

    QObject::connect(gallery, &TapArea::tapped, dialog, [dialog, give] {
        dialog->close();
        give(ImageSource::gallery);
    });
    // With the dialog as context object, the connection ends when the dialog is destroyed.
    QObject::connect(dialog, &ModalLayer::dismissed, dialog, [give] { give(std::nullopt); });
    dialog->addAction(QStringLiteral("انصراف"), AlertActionRole::defaultAction, [give] { give(std::nullopt); },
                      theme.fontOf(16, 700));
    return dialog->open() ? dialog : nullptr;
}
