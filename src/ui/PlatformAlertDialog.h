#pragma once

#include "ui/ModalLayer.h"

#include <QColor>
#include <QFont>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class QPushButton;
class QPixmap;
class RoundedPanel;

// How an action of a platform-style alert is drawn: the default action in
// the system blue, a destructive one in the system red, a plain one in blue
// with a lighter weight.
enum class AlertActionRole { plain, defaultAction, destructive };

// An alert dialog in the platform style: a light rounded box (270 logical
// pixels wide) in the middle of a lightly dimmed barrier, with a title (a
// sign and/or a text), a content below it, and a row of actions under a
// hairline. A tap on the barrier or the back action closes it without
// running any action (unless setDismissible(false)).
//
// Pressing an action closes the dialog first and then runs the action's
// function. Build the dialog, then open() it:
//
//     auto *dialog = new PlatformAlertDialog(page);
//     dialog->setTitleIcon(iconPixmap(IconFont::standard, 59711, 32));
//     dialog->setMessage(text, font);
//     dialog->addAction("خیر", AlertActionRole::destructive, onNo);
//     dialog->addAction("بله", AlertActionRole::defaultAction, onYes);
//     dialog->open();
//
// Every text is shown as plain text.
class PlatformAlertDialog : public ModalLayer {
    Q_OBJECT
public:
    explicit PlatformAlertDialog(QWidget *context);
    ~PlatformAlertDialog() override;

    void setTitleIcon(const QPixmap &pixmap);
    void setTitleText(const QString &text, const QFont &font);
    // A message under the title, `spacing` logical pixels below it.
    QLabel *setMessage(const QString &text, const QFont &font, int spacing = 8,
                       Qt::Alignment alignment = Qt::AlignCenter);
    // Any content under the title (takes ownership).
    void setContentWidget(QWidget *content, int spacing = 8);

    QPushButton *addAction(const QString &text, AlertActionRole role, std::function<void()> onPressed,
                           std::optional<QFont> font = std::nullopt, std::optional<QColor> color = std::nullopt);

    QLabel *titleLabel() const { return m_titleText; }
    QLabel *messageLabel() const { return m_message; }
    QList<QPushButton *> actionButtons() const { return m_actions; }

    // The colour an action of a role is drawn in.
    static QColor actionColor(AlertActionRole role);
    // The font an action of a role is drawn in.
    static QFont actionFont(AlertActionRole role);

private:
    void ensureActionRow();

    RoundedPanel *m_box;
    QVBoxLayout *m_header;
    QVBoxLayout *m_boxLayout;
    QHBoxLayout *m_actionRow = nullptr;
    QLabel *m_titleIcon = nullptr;
    QLabel *m_titleText = nullptr;
    QLabel *m_message = nullptr;
    QList<QPushButton *> m_actions;
};
