#pragma once

#include "platform/VCard.h"

#include <functional>
#include <optional>

class QWidget;

using PickedContactHandler = std::function<void(const std::optional<DeviceContact> &contact)>;

// The desktop's contact picker: the user chooses a vCard file (.vcf, as
// phones and address books export them) and then one contact of it (a file
// of one contact gives that contact at once). `onPicked` gets the contact,
// or none when the user cancelled, or the file held no contact or could not
// be read (an error top message then says so). It runs once, and never after
// `context` is destroyed.
void pickContact(QWidget *context, PickedContactHandler onPicked);

// The second step of the picker: reads the vCard file at `path` (off the UI
// thread, a regular file of at most maxContactFileSize bytes) while the
// window shows its busy overlay, then answers as pickContact does.
void pickContactFromFile(QWidget *context, const QString &path, PickedContactHandler onPicked);

// Tests replace the picker by a function of their own (an empty function
// puts the file picker back).
using ContactPickerFunction = std::function<void(QWidget *context, PickedContactHandler onPicked)>;
void setContactPicker(ContactPickerFunction picker);

// The largest vCard file read, in bytes.
inline constexpr qint64 maxContactFileSize = 16 * 1024 * 1024;
