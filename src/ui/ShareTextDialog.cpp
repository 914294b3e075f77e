/*
 * Builds the dialog around the text, wires its two buttons and opens it, handing it back only if
 * opening succeeded. The copy action holds its own copy of the text and a guarded pointer to the
 * context widget, because it runs long after this function has returned.
 */
#include "ui/ShareTextDialog.h"

#include "core/records/Enums.h"
#include "ui/AppTheme.h"
#include "ui/MySnackbar.h"
#include "ui/PlatformAlertDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>

PlatformAlertDialog *shareText(const QString &text, QWidget *context) {
    auto *dialog = new PlatformAlertDialog(context);
    dialog->setObjectName(QStringLiteral("shareTextDialog"));
    QLabel *body = dialog->setMessage(text, appTheme().fontOf(14), 8, Qt::AlignLeading | Qt::AlignVCenter);
    // With plain text, markup inside the text is shown as written, so the user sees what the copy
    // button copies.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPointer<QWidget> where(context);
    dialog->addAction(QStringLiteral("بستن"), AlertActionRole::plain, [] {});
    dialog->addAction(QStringLiteral("کپی"), AlertActionRole::defaultAction, [text, where] {
        QGuiApplication::clipboard()->setText(text);
        if (where)
            showMySnackbar({QStringLiteral("متن کپی شد"), where, MySnackbarType::success});
    });
    if (!dialog->open())
        return nullptr;
    return dialog;
}
