#pragma once

#include "ui/ImagePicker.h"

#include <functional>
#include <optional>

class QWidget;
class PlatformAlertDialog;

// Asks where a new image comes from: a platform-style dialog titled
// "انتخاب تصویر" with two rows, "باز کردن دوربین" (camera) and
// "انتخاب از گالری" (gallery), and the action "انصراف"; the camera row only
// where the machine has a camera. The answer is the chosen source, or none
// for "انصراف", a tap outside or the back action.
// `onAnswer` runs once, never after `context` is gone.
class ImageSourceSheet {
public:
    using AnswerHandler = std::function<void(std::optional<ImageSource>)>;

    // Returns the open dialog (null when `context` has no window).
    static PlatformAlertDialog *ask(QWidget *context, AnswerHandler onAnswer);
};
