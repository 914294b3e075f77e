/*
 * Fills a tab page with one centred label showing the given title.
 */
#include "home/PlaceholderTabPage.h"

#include "ui/AppTheme.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderTabPage::PlaceholderTabPage(const QString &title, const HomeTabContext &context, QWidget *parent)
    : HomeTabPage(context, parent) {
    setObjectName(QStringLiteral("placeholderTabPage"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(title, this);
    // Without this the label would guess the format and could render markup in a title.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(appTheme().font(TextStyle::titleMedium));
    layout->addWidget(label);
}
