#pragma once

#include <QColor>
#include <QString>

class QWidget;

// A short notice in the middle of the context's window that goes away by
// itself (after 3.5 seconds), above every page; a new toast replaces the one
// still shown. The text is plain text.
void showToast(QWidget *context, const QString &text, const QColor &background, const QColor &foreground,
               int fontSize);
