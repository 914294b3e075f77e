#include "ui/ContactPicker.h"

#include "ui/ContactPickerSheet.h"
#include "ui/MySnackbar.h"

#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace {

ContactPickerFunction &pickerOverride() {
    static ContactPickerFunction picker;
    return picker;
}

// Runs `onPicked` once, only while `context` lives.
PickedContactHandler guarded(QWidget *context, PickedContactHandler onPicked) {
    QPointer<QWidget> guard(context);
    auto done = std::make_shared<bool>(false);
    return [guard, done, onPicked = std::move(onPicked)](const std::optional<DeviceContact> &contact) {
        if (*done || !guard)
            return;
        *done = true;
        onPicked(contact);
    };
}

void chooseFromFile(QWidget *context, const QString &path, const PickedContactHandler &answer) {
    QFile file(path);
    if (file.size() > maxContactFileSize || !file.open(QIODevice::ReadOnly)) {
        showMySnackbar({QStringLiteral("فایل مخاطبین خوانده نشد"), context, MySnackbarType::error});
        answer(std::nullopt);
        return;
    }
    const QList<DeviceContact> contacts = parseVCards(file.read(maxContactFileSize));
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
    if (!sheet->open())
        answer(std::nullopt);
}

}  // namespace

void setContactPicker(ContactPickerFunction picker) {
    pickerOverride() = std::move(picker);
}

void pickContact(QWidget *context, PickedContactHandler onPicked) {
    if (!context)
        return;
    PickedContactHandler answer = guarded(context, std::move(onPicked));
    if (const ContactPickerFunction &picker = pickerOverride()) {
        picker(context, answer);
        return;
    }
    auto *dialog = new QFileDialog(context->window(), QStringLiteral("انتخاب فایل مخاطبین"),
                                   QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                   QStringLiteral("مخاطبین (*.vcf *.vcard)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<QWidget> guard(context);
    auto chosen = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [guard, answer, chosen](const QString &path) {
        *chosen = true;
        if (guard)
            chooseFromFile(guard, path, answer);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [answer, chosen](int) {
        if (!*chosen)
            answer(std::nullopt);
    });
    dialog->open();
}
