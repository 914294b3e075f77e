#pragma once

#include "core/format/JalaliDate.h"

#include <QTime>
#include <functional>
#include <optional>

class QWidget;
class ModalLayer;

// The date and time pickers as dialogs: the picker in the middle of the
// window, over a dimmed barrier washed with grey. "تایید" answers the
// chosen value; "انتخاب امروز" / "انتخاب اکنون" answer today / the current
// time at once; a tap outside or the back action (Escape) answers none.
//
// Every dialog and picker of the program answers through a function given
// with a context widget: the function runs exactly once with the answer
// (std::nullopt when dismissed), and never after the context is destroyed
// (the dialog closes with it). Each returns the open dialog, or null when
// the context has no window.

using JalaliDateHandler = std::function<void(std::optional<JalaliDate>)>;
using TimeHandler = std::function<void(std::optional<QTime>)>;

// Today as the start date, the current Jalali year as the last year.
ModalLayer *pickJalaliDate(QWidget *context, JalaliDateHandler onPicked);
// Years from 1391 to `lastYear` are offered.
ModalLayer *showJalaliDatePickerSheet(QWidget *context, const JalaliDate &initial, int lastYear,
                                      JalaliDateHandler onPicked);

// The current hour and minute to start from.
ModalLayer *pickTime(QWidget *context, TimeHandler onPicked);
ModalLayer *showTimePickerSheet(QWidget *context, const QTime &initial, TimeHandler onPicked);
