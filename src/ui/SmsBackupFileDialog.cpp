#include "ui/SmsBackupFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>

QCoro::Task<QString> chooseSmsBackupFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(),
                                                      QStringLiteral("فایل پشتیبان پیامک ها"), folder,
                                                      QStringLiteral("XML (*.xml)"));
    co_return path;
}
