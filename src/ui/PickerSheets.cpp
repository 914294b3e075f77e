/*
 * Shows the date and time pickers in a modal layer and reports the result through one handler.
 * Both sheets take the same path: the picker's signals close the layer and answer with a value,
 * while dismissal answers with none. A one-shot wrapper sits between these signals and the
 * handler, so the first answer wins.
 */
#include "ui/PickerSheets.h"

#include "ui/AppTheme.h"
#include "ui/JalaliDatePicker.h"
#include "ui/ModalLayer.h"
#include "ui/TimePicker.h"

#include <memory>

namespace {

ModalLayer *pickerLayer(QWidget *context, QWidget *picker) {
    const AppTheme &theme = appTheme();
    auto *layer = new ModalLayer(context);
    layer->setBarrierColor(theme.sheetBarrier);
    layer->setScrimColor(theme.pickerScrim);
    layer->setEnterDuration(150);
    layer->setEdgeMargin(16);
    layer->setContent(picker);
    return layer;
}

// Hands the answer on once, whichever way the dialog ends.
template <typename T>
std::function<void(std::optional<T>)> once(std::function<void(std::optional<T>)> handler) {
    // Each connected lambda holds its own copy of the wrapper, so the handler is shared: once one
    // copy has used it, the others find it empty.
    auto pending = std::make_shared<std::function<void(std::optional<T>)>>(std::move(handler));
    return [pending](std::optional<T> value) {
        if (!*pending)
            return;
        // The handler is moved out and its place emptied before the call, so a second answer
        // arriving while it runs does nothing.
        auto run = std::move(*pending);
        *pending = nullptr;
        run(std::move(value));
    };
}

}  // namespace

ModalLayer *showJalaliDatePickerSheet(QWidget *context, const JalaliDate &initial, int lastYear,
                                      JalaliDateHandler onPicked) {
    auto *picker = new JalaliDatePicker(initial, lastYear);
    ModalLayer *layer = pickerLayer(context, picker);
    layer->setObjectName(QStringLiteral("datePickerSheet"));
    auto answer = once<JalaliDate>(std::move(onPicked));
    auto finish = [layer, answer](const JalaliDate &date) {
        layer->close();
        answer(date);
    };
    QObject::connect(picker, &JalaliDatePicker::confirmed, layer, finish);
    QObject::connect(picker, &JalaliDatePicker::todayChosen, layer, finish);
    // With the layer as receiver, the connection ends when the layer is destroyed.
    QObject::connect(layer, &ModalLayer::dismissed, layer, [answer] { answer(std::nullopt); });
    return layer->open() ? layer : nullptr;
}

ModalLayer *pickJalaliDate(QWidget *context, JalaliDateHandler onPicked) {
    // Today is read once, so the start date and the last year agree even at the turn of the year.
    const JalaliDate today = JalaliDate::today();
    return showJalaliDatePickerSheet(context, today, today.year, std::move(onPicked));
}

ModalLayer *showTimePickerSheet(QWidget *context, const QTime &initial, TimeHandler onPicked) {
    auto *picker = new TimePicker(initial);
    ModalLayer *layer = pickerLayer(context, picker);
    layer->setObjectName(QStringLiteral("timePickerSheet"));
    auto answer = once<QTime>(std::move(onPicked));
    auto finish = [layer, answer](const QTime &time) {
        layer->close();
        answer(time);
    };
    QObject::connect(picker, &TimePicker::confirmed, layer, finish);
    QObject::connect(picker, &TimePicker::nowChosen, layer, finish);
    QObject::connect(layer, &ModalLayer::dismissed, layer, [answer] { answer(std::nullopt); });
    return layer->open() ? layer : nullptr;
}

ModalLayer *pickTime(QWidget *context, TimeHandler onPicked) {
    const QTime now = QTime::currentTime();
    // Seconds are dropped: 14:35:50 starts the picker at 14:35:00.
    return showTimePickerSheet(context, QTime(now.hour(), now.minute()), std::move(onPicked));
}
