#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

using PdfSavedHandler = std::function<void(const std::optional<QString> &savedPath)>;

// Offers a written document through the save dialog: the suggested name is
// `name` made safe (see safeDocumentName) with ".pdf", the only type is
// "application/pdf". The file's bytes are copied to the chosen path in one
// atomic write. `onDone` gets the saved path, or none when the user cancelled
// or the copy failed; it runs once, and never after `context` is destroyed.
void savePdfFile(QWidget *context, const QString &file, const QString &name, PdfSavedHandler onDone = {});

// Tests replace the dialog by a function that answers the suggested file name
// with a path, or none (an empty function puts the dialog back).
using PdfSaveChooser = std::function<std::optional<QString>(const QString &suggestedFileName)>;
void setPdfSaveChooser(PdfSaveChooser chooser);

// The copy step: all bytes of `file` written to `target`. False when either
// side fails.
bool copyPdfFile(const QString &file, const QString &target);
