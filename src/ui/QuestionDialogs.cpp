#include "ui/QuestionDialogs.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"
#include "ui/PlatformAlertDialog.h"

#include <QLabel>

namespace {

// Rich text takes the alpha of a CSS colour from 0 to 1.
QString htmlColor(const QColor &color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

// The style of a text as inline CSS, for the one message that mixes two
// styles in one paragraph.
QString spanStyle(const QFont &font, const QColor &color) {
    return QStringLiteral("font-family:'%1'; font-size:%2px; font-weight:%3; color:%4;")
        .arg(font.family())
        .arg(font.pixelSize())
        .arg(static_cast<int>(font.weight()))
        .arg(htmlColor(color));
}

// A text escaped for rich text, its line breaks kept.
QString multiline(const QString &text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

PlatformAlertDialog *openOrNull(PlatformAlertDialog *dialog) {
    return dialog->open() ? dialog : nullptr;
}

}  // namespace

PlatformAlertDialog *showYesNoDialog(const QString &message, QWidget *context, std::function<void()> onNo,
                                     std::function<void()> onYes) {
    const AppTheme &theme = appTheme();
    auto *dialog = new PlatformAlertDialog(context);
    dialog->setObjectName(QStringLiteral("yesNoDialog"));
    dialog->setTitleIcon(iconPixmap(IconFont::standard, 59711, 32, theme.text));
    dialog->setMessage(message, theme.fontOf(14, 500), 8);
    const QFont actionFont = theme.font(TextStyle::titleSmall);
    dialog->addAction(QStringLiteral("خیر"), AlertActionRole::destructive, std::move(onNo), actionFont);
    dialog->addAction(QStringLiteral("بله"), AlertActionRole::defaultAction, std::move(onYes), actionFont);
    return openOrNull(dialog);
}

PlatformAlertDialog *showConfirmDialog(const QString &subject, QWidget *context, const QString &question,
                                       std::function<void()> onNo, std::function<void()> onYes) {
    const AppTheme &theme = appTheme();
    auto *dialog = new PlatformAlertDialog(context);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setTitleIcon(iconPixmap(IconFont::platform, 62660, 38, theme.danger));

    // The subject in the title style and the question in the body style run
    // on in one centred paragraph; both are escaped, never read as markup.
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("confirmText"));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setOpenExternalLinks(false);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(theme.fontOf(14, 500));
    label->setText(QStringLiteral("<span style=\"%1\">%2</span> <span style=\"%3\">%4</span>")
                       .arg(spanStyle(theme.font(TextStyle::titleSmall), theme.color(TextStyle::titleSmall)),
                            multiline(subject), spanStyle(theme.fontOf(14, 500), theme.text),
                            multiline(question)));
    dialog->setContentWidget(label, 8);

    dialog->addAction(QStringLiteral("خیر"), AlertActionRole::destructive, std::move(onNo),
                      theme.font(TextStyle::titleSmall));
    QFont yesFont = theme.font(TextStyle::titleSmall);
    yesFont.setPixelSize(theme.scaled(13.5));
    dialog->addAction(QStringLiteral("بله"), AlertActionRole::defaultAction, std::move(onYes), yesFont,
                      theme.systemRed);
    return openOrNull(dialog);
}
