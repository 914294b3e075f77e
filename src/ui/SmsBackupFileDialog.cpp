/*
 * Runs a modal file dialog, starting in an existing folder and limited to one existing XML file,
 * and returns the chosen path.
 */
#include "ui/SmsBackupFileDialog.h"

#include "ui/FileDialogPlacement.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

QCoro::Task<QString> chooseSmsBackupFile() {
    QWidget *parent = QApplication::activeWindow();
    const QString folder = existingStartFolder(
        {QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation});
    // The guarded pointer matters because exec() runs its own event loop: if the parent is
    // destroyed meanwhile, the dialog goes with it. The pointer is then null, the path stays empty
    // and the delete does nothing.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QStringLiteral("فایل پشتیبان پیامک ها"), folder,
                                                   QStringLiteral("XML (*.xml)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    placeFileDialog(dialog, parent);
    QString path;
    if (dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty())
        path = dialog->selectedFiles().constFirst();
    delete dialog.data();
    co_return path;
}
