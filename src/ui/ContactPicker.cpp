/*
 * Gets one contact from a vCard file in asynchronous steps: a file dialog, a background read, and
 * a choice sheet when the file holds several. An answer handler built by guarded() is passed along
 * these steps, so each may report its end without knowing whether another already did. State that
 * must outlive the calling function is held in shared pointers, because the dialog and the read
 * finish after it has returned.
 */
#include "ui/ContactPicker.h"

#include "core/BackgroundWork.h"
#include "platform/PickedFile.h"
#include "ui/ContactPickerSheet.h"
#include "ui/FileDialogPlacement.h"
#include "ui/LoadingOverlay.h"
#include "ui/MySnackbar.h"

#include <QFile>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QPointer>
#include <QStandardPaths>

namespace {

// Returns a reference to the one stored function, so setContactPicker() can assign through it.
// While it is empty, pickContact() uses the file dialog.
ContactPickerFunction &pickerOverride() {
    static ContactPickerFunction picker;
    return picker;
}

// Runs `onPicked` once, only while `context` lives.
PickedContactHandler guarded(QWidget *context, PickedContactHandler onPicked) {
    QPointer<QWidget> guard(context);
    // Shared by all copies of the handler: an answer through one copy silences the others.
    auto done = std::make_shared<bool>(false);
    return [guard, done, onPicked = std::move(onPicked)](const std::optional<DeviceContact> &contact) {
        if (*done || !guard)
            return;
        *done = true;
        onPicked(contact);
    };
}

// The contacts of the file; none when it cannot be read.
std::optional<QList<DeviceContact>> readContactFile(const QString &path, std::stop_token stop) {
    QFile file;
    if (!openPickedFile(file, path, maxContactFileSize))
        return std::nullopt;
    // The limit also holds here, so a file that grows after it was opened cannot bring in more
    // than 16 MiB.
    const QByteArray data = file.read(maxContactFileSize);
    // A failed read can return empty data, which would otherwise pass for a file without contacts.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return parseVCards(data, std::move(stop));
}

// Separates a failed read from an empty file, each with its own message, hands over a single
// contact directly and asks the user when there are two or more.
void answerWithContacts(QWidget *context, const std::optional<QList<DeviceContact>> &read,
                        const PickedContactHandler &answer) {
    if (!read) {
        showMySnackbar({QStringLiteral("فایل مخاطبین خوانده نشد"), context, MySnackbarType::error});
        answer(std::nullopt);
        return;
    }
    const QList<DeviceContact> &contacts = *read;
    if (contacts.isEmpty()) {
        showMySnackbar({QStringLiteral("در این فایل مخاطبی پیدا نشد"), context, MySnackbarType::error});
        answer(std::nullopt);
        return;
    }
    if (contacts.size() == 1) {
        answer(contacts.front());
        return;
    }
    auto *sheet = new ContactPickerSheet(context, contacts, answer);
    // A sheet that did not open cannot answer, so none is reported here.
    if (!sheet->open())
        answer(std::nullopt);
}

}  // namespace

void pickContactFromFile(QWidget *context, const QString &path, PickedContactHandler onPicked) {
    // Without a context nothing is started and the handler is not called.
    if (!context)
        return;
    PickedContactHandler answer = guarded(context, std::move(onPicked));
    using Read = std::optional<QList<DeviceContact>>;
    // Read and parsed on a thread of its own; the window shows its busy
    // overlay meanwhile. The watcher goes with the context, and with it the
    // answer.
    auto loading = std::make_shared<LoadingOverlay>();
    showLoading(*loading, context);
    auto *watcher = new QFutureWatcher<Read>(context);
    QPointer<QWidget> guard(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, guard, loading, answer] {
        // Taken away first, so the busy overlay is gone before a message or the sheet appears.
        hideLoading(*loading);
        watcher->deleteLater();
        Read read;
        try {
            // Rethrows what the background work threw; a standard exception then counts as a file
            // that could not be read.
            read = watcher->result();
        } catch (const std::exception &) {
            read.reset();
        }
        if (guard)
            answerWithContacts(guard, read, answer);
    });
    // Set after the signal is connected, so even a very quick read is not missed. The path is
    // copied into the task because the caller's string may be gone by then.
    watcher->setFuture(runInBackground([path](std::stop_token stop) { return readContactFile(path, std::move(stop)); }));
}

void setContactPicker(ContactPickerFunction picker) {
    pickerOverride() = std::move(picker);
}

void pickContact(QWidget *context, PickedContactHandler onPicked) {
    if (!context)
        return;
    PickedContactHandler answer = guarded(context, std::move(onPicked));
    if (const ContactPickerFunction &picker = pickerOverride()) {
        // The replacement gets the guarded handler too, so its answers obey the same rules.
        picker(context, answer);
        return;
    }
    QFileDialog *dialog =
        newOpenFileDialog(context, QStringLiteral("انتخاب فایل مخاطبین"),
                          existingStartFolder({QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation,
                                               QStandardPaths::HomeLocation}),
                          QStringLiteral("مخاطبین (*.vcf *.vcard)"));
    QPointer<QWidget> guard(context);
    // Tells the two dialog handlers apart in outcome: after a choice the answer comes from reading
    // the file, and finished reports none just for a cancelled dialog. This relies on fileSelected
    // arriving first.
    auto chosen = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [guard, answer, chosen](const QString &path) {
        *chosen = true;
        if (guard)
            pickContactFromFile(guard, path, answer);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [answer, chosen](int) {
        if (!*chosen)
            answer(std::nullopt);
    });
    // Returns at once; the handlers above carry the work on.
    dialog->open();
}
