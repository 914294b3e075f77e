/*
 * Copies a finished PDF to a place the user picks. savePdfFile gets a target from the replacement
 * chooser, if one is set, or from a dialog that answers later; both answers end in the same finish
 * step, which copies the file and reports the result.
 */
#include "ui/pdf/PdfSaveDialog.h"

#include "ui/FileDialogPlacement.h"
#include "ui/pdf/PdfDocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace {

// One shared chooser, returned by reference so that the setter and savePdfFile see the same
// object.
PdfSaveChooser &chooserOverride() {
    static PdfSaveChooser chooser;
    return chooser;
}

}  // namespace

void setPdfSaveChooser(PdfSaveChooser chooser) {
    chooserOverride() = std::move(chooser);
}

bool copyPdfFile(const QString &file, const QString &target) {
    QFile source(file);
    // The source is opened before anything is written, so an unreadable file leaves the target as
    // it was.
    if (target.isEmpty() || !source.open(QIODevice::ReadOnly))
        return false;
    return writeFileAtomically(target, source.readAll());
}

void savePdfFile(QWidget *context, const QString &file, const QString &name, PdfSavedHandler onDone) {
    const QString suggested = safeDocumentName(name, QStringLiteral("document")) + QStringLiteral(".pdf");
    // Turns null when the widget is destroyed. A copy can still take place then, but the handler
    // is not called.
    QPointer<QWidget> guard(context);
    auto finish = [guard, file, onDone](const std::optional<QString> &target) {
        std::optional<QString> saved;
        if (target && copyPdfFile(file, *target))
            saved = target;
        if (guard && onDone)
            onDone(saved);
    };
    if (chooserOverride()) {
        finish(chooserOverride()(suggested));
        return;
    }
    const QString folder = existingStartFolder({QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation});
    auto *dialog = new QFileDialog(context ? context->window() : nullptr, QStringLiteral("ذخیره فایل PDF"), folder);
    placeFileDialog(dialog, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setMimeTypeFilters({QStringLiteral("application/pdf")});
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(suggested);
    dialog->setWindowModality(Qt::WindowModal);
    // The finished signal follows a choice as well as a cancel, so this flag, shared by both
    // lambdas, keeps a choice from also being reported as none.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [finish, answered](const QString &path) {
        *answered = true;
        finish(path);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [finish, answered](int) {
        if (!*answered)
            finish(std::nullopt);
    });
    // Returns at once, which is why the lambdas hold copies of everything they need.
    dialog->open();
}
