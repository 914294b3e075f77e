/*
 * Builds the plain-text labels and divider lines used by forms. The three plainLabel() overloads
 * build on each other: the text style one looks up font and colour and calls the font one, which
 * starts from the basic label.
 */
#include "ui/FormLabels.h"

#include <QFrame>
#include <QLabel>

namespace {

void setColour(QLabel *label, const QColor &colour) {
    // Works on a copy of the label's palette, so its other colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void setWrap(QLabel *label, LabelWrap wrap) {
    if (wrap != LabelWrap::words)
        return;
    label->setWordWrap(true);
    // AlignLeading is mirrored with the layout direction, so it means the right edge in a
    // right-to-left form.
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
}

}  // namespace

QLabel *plainLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent, const QColor &colour, LabelWrap wrap) {
    QLabel *label = plainLabel(text, parent);
    label->setFont(font);
    if (colour.isValid())
        setColour(label, colour);
    setWrap(label, wrap);
    return label;
}

QLabel *plainLabel(const QString &text, TextStyle style, QWidget *parent, LabelWrap wrap) {
    const AppTheme &theme = appTheme();
    return plainLabel(text, theme.font(style), parent, theme.color(style), wrap);
}

QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // The colour is written into the style sheet as text, so this line does not follow a later
    // change of outlineVariant.
    line->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }")
                            .arg(styleSheetColor(appTheme().outlineVariant)));
    return line;
}
