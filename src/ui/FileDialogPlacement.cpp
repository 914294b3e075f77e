/*
 * Chooses a start folder for file dialogs and places them within the screen's free area.
 * newOpenFileDialog() builds and sets up a dialog, and placeFileDialog() takes the sizes from the
 * widgets and the screen and leaves the arithmetic to fileDialogGeometry(). The caller still has
 * to show the dialog.
 */
#include "ui/FileDialogPlacement.h"

#include "platform/WindowSetup.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

QString existingStartFolder(std::initializer_list<QStandardPaths::StandardLocation> locations) {
    for (const QStandardPaths::StandardLocation location : locations) {
        // writableLocation() can name a folder that has not been created, hence the isDir() test.
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

QRect fileDialogGeometry(QSize wanted, const QRect &parentFrame, const QRect &area, const QMargins &frameRoom) {
    const QRect room = area.marginsRemoved(frameRoom);
    // The margins can use up a tiny area; the wanted size is then kept, at the area's corner.
    if (!room.isValid())
        return QRect(area.topLeft(), wanted);
    // An 800 x 600 area with the default margins leaves 784 x 552, so a wanted 800 x 540 becomes
    // 784 x 540.
    QRect placed(QPoint(0, 0), wanted.boundedTo(room.size()));
    placed.moveCenter(parentFrame.isValid() ? parentFrame.center() : room.center());
    return windowsetup::placeWithin(placed, room);
}

QFileDialog *newOpenFileDialog(QWidget *context, const QString &title, const QString &folder,
                               const QString &filter) {
    // context must not be null here, though placeFileDialog() accepts a null parent and then uses
    // the primary screen.
    auto *dialog = new QFileDialog(context->window(), title, folder, filter);
    placeFileDialog(dialog, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

void placeFileDialog(QFileDialog *dialog, QWidget *parent) {
    if (!dialog)
        return;
    QWidget *window = parent ? parent->window() : nullptr;
    QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect geometry = fileDialogGeometry(dialog->sizeHint().expandedTo(QSize(800, 540)),
                                              window ? window->frameGeometry() : QRect(),
                                              screen->availableGeometry());
    // The window's own rectangle: its frame goes around it, inside the area.
    dialog->setGeometry(geometry);
    // The places list beside the files (Qt's own dialog) wide enough for
    // its names.
    if (auto *splitter = dialog->findChild<QSplitter *>(); splitter && splitter->count() == 2) {
        // A quarter of the width, at most 200: 196 for a dialog 784 wide, 200 from 800 on.
        const int places = std::min(200, geometry.width() / 4);
        splitter->setSizes({places, geometry.width() - places});
    }
}
