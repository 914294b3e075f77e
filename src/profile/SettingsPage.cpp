/*
 * Builds the settings tab once, in the constructor, as one column: a switch row with an example
 * line, a second switch row, then a row of four colour swatches. The helpers in the unnamed
 * namespace take the parent that will own what they create, so the page deletes nothing by hand.
 * Both switches and the swatches are also kept in members, which the header's accessors hand out.
 */
#include "profile/SettingsPage.h"

#include "ui/AppTheme.h"
#include "ui/FormLabels.h"
#include "ui/Icons.h"
#include "ui/RoundedPanel.h"
#include "ui/ToggleSwitch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr char16_t checkGlyph = 0xe5ca;  // check

QLabel *text(const QString &value, const QFont &font, QWidget *parent) {
    auto *label = new QLabel(value, parent);
    // Keeps Qt from detecting markup in the value and showing it as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Returns the row and writes its switch through `toggle`, which is not checked and so must not be
// null.
QWidget *switchRow(const QString &title, ToggleSwitch **toggle, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text(title, appTheme().font(TextStyle::titleSmall), row));
    layout->addStretch(1);
    *toggle = new ToggleSwitch(row);
    // The page keeps no value: a toggle asks for nothing that happens.
    QObject::connect(*toggle, &ToggleSwitch::toggleRequested, row, [](bool) {});
    layout->addWidget(*toggle);
    return row;
}

QWidget *swatch(QWidget *parent) {
    const AppTheme &theme = appTheme();
    auto *box = new RoundedPanel(parent);
    box->setObjectName(QStringLiteral("colourSwatch"));
    box->setBackground(theme.colourSwatch);
    box->setRadius(theme.swatchRadius);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *mark = new QLabel(box);
    mark->setPixmap(materialPixmap(checkGlyph, 24, Qt::black));
    layout->addWidget(mark);
    return box;
}

}  // namespace

SettingsPage::SettingsPage(const HomeTabContext &context, QWidget *parent) : HomeTabPage(context, parent) {
    const AppTheme &theme = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);

    layout->addWidget(switchRow(QStringLiteral("تبدیل اعداد بزرگ به حروف"), &m_numberWords, this));
    auto *example = text(QStringLiteral("۱,۰۰۰,۰۰۰ تومان ← یک میلیون تومان"), theme.font(TextStyle::bodySmall), this);
    // A changed copy of the label's own palette, so its other colour roles stay as they were.
    QPalette palette = example->palette();
    palette.setColor(QPalette::WindowText, theme.settingsExample);
    example->setPalette(palette);
    layout->addWidget(example);
    layout->addWidget(divider(this));
    layout->addWidget(switchRow(QStringLiteral("تم تاریک"), &m_darkTheme, this));
    layout->addWidget(divider(this));
    layout->addSpacing(12);
    layout->addWidget(text(QStringLiteral("تغییر رنگ برنامه"), theme.font(TextStyle::titleSmall), this));
    layout->addSpacing(12);

    auto *swatchRow = new QWidget(this);
    auto *row = new QHBoxLayout(swatchRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The four boxes come out alike: same theme colour, same check mark.
    for (int i = 0; i < 4; ++i) {
        QWidget *box = swatch(swatchRow);
        m_swatches.append(box);
        row->addWidget(box);
    }
    row->addStretch(1);
    layout->addWidget(swatchRow);
    // Takes up the spare height, so the rows stay together at the top.
    layout->addStretch(1);
}
