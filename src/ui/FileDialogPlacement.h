#pragma once

#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QString>

#include <initializer_list>

class QFileDialog;
class QWidget;

// Where the program's file dialogs open: in a folder that exists, and
// whole within the free area of the screen.

// The first of `locations` that is an existing folder, else the home folder.
QString existingStartFolder(std::initializer_list<QStandardPaths::StandardLocation> locations);

// The geometry of a dialog that wants `wanted`, centred on its parent's
// frame `parentFrame`, within `area` (the free area of the screen, where
// `frameRoom` is kept for the dialog's own frame: its title bar above and
// its borders): no larger than the room, moved in by the least distance.
QRect fileDialogGeometry(QSize wanted, const QRect &parentFrame, const QRect &area,
                         const QMargins &frameRoom = QMargins(8, 40, 8, 8));

// Gives `dialog` that geometry on the screen of `parent` (its window), before
// it is shown.
void placeFileDialog(QFileDialog *dialog, QWidget *parent);

// A dialog over the window of `context` that opens one existing file: placed
// as above, modal to that window, and deleted once closed.
QFileDialog *newOpenFileDialog(QWidget *context, const QString &title, const QString &folder,
                               const QString &filter);
