/*
 * Builds the sheet once in the constructor and edits a private copy of the choice as chips are
 * tapped. A status chip writes its own flag directly, while a sort chip sets the sort and has
 * showChoice redraw the whole group. The confirm button passes a copy of the result to the
 * callback and leaves closing the sheet to others.
 */
#include "ledger/AccountPartiesFilterSheet.h"

#include "ui/AppTheme.h"
#include "ui/Chip.h"
#include "ui/FlowLayout.h"
#include "ui/RaisedButton.h"
#include "ui/RoundedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *sectionLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(appTheme().font(TextStyle::titleSmall));
    return label;
}

}  // namespace

AccountPartiesFilterSheet::AccountPartiesFilterSheet(QWidget *page, const PartySortChoice &choice, Confirm onConfirm)
    : BottomSheet(page), m_choice(choice), m_onConfirm(std::move(onConfirm)) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("accountPartiesFilterSheet"));
    // Has no parent until setBody takes it near the end, once its content is in place.
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    // No side margins here, so the header bar spans the full width; the card and the button get
    // their 16 from holder layouts of their own.
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(14);

    auto *header = new QLabel(QStringLiteral("مرتب سازی و فیلتر"), body);
    header->setTextFormat(Qt::PlainText);
    header->setAlignment(Qt::AlignCenter);
    header->setFont(theme.font(TextStyle::titleSmall));
    header->setMinimumHeight(48);
    // The second arg fills both %2 places, so the two top corners share the sheet's radius.
    header->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-top-left-radius: %2px;"
                                         " border-top-right-radius: %2px; }")
                              .arg(theme.profileSheetHeader.name())
                              .arg(theme.sheetRadius));
    layout->addWidget(header);

    auto *card = new RoundedPanel(body);
    card->setBackground(theme.surface);
    card->setRadius(theme.cardRadius);
    card->setBorder(theme.outlineVariant, 1);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(14, 14, 14, 14);
    cardLayout->setSpacing(10);

    // The statuses to show, in a row that wraps when the sheet is narrow.
    auto *showRow = new QHBoxLayout;
    showRow->setSpacing(8);
    QLabel *showLabel = sectionLabel(QStringLiteral("نمایش : "), card);
    showLabel->setMinimumHeight(32);
    showRow->addWidget(showLabel, 0, Qt::AlignTop);
    auto *statusArea = new QWidget(card);
    auto *statusFlow = new FlowLayout(statusArea, 8, 8);
    // `flag` is a pointer to a member of PartySortChoice, so one helper serves all three statuses.
    // It captures locals by reference and may only be used inside this constructor.
    auto statusChip = [&](const QString &label, const QString &name, bool chosen, bool PartySortChoice::*flag) {
        auto *chip = new Chip(label, statusArea);
        chip->setObjectName(name);
        chip->setCheckable(true);
        chip->setCheckmarkShown(true);
        // Set before the connection below, so showing the initial choice does not run the handler.
        chip->setChecked(chosen);
        // This handler outlives the constructor, so it captures the flag and the layout pointer by
        // value.
        connect(chip, &Chip::toggled, this, [this, flag, statusFlow](bool on) {
            m_choice.*flag = on;
            statusFlow->invalidate();  // the check mark widens the chip
        });
        statusFlow->addWidget(chip);
        return chip;
    };
    m_creditors = statusChip(QStringLiteral("طلبکاران"), QStringLiteral("creditorsChip"), m_choice.showCreditors,
                             &PartySortChoice::showCreditors);
    m_debtors = statusChip(QStringLiteral("بدهکاران"), QStringLiteral("debtorsChip"), m_choice.showDebtors,
                           &PartySortChoice::showDebtors);
    m_clear = statusChip(QStringLiteral("تسویه"), QStringLiteral("clearChip"), m_choice.showClear,
                         &PartySortChoice::showClear);
    showRow->addWidget(statusArea, 1);
    cardLayout->addLayout(showRow);

    // The sorts, one of them always chosen.
    cardLayout->addWidget(sectionLabel(QStringLiteral("مرتب سازی براساس : "), card));
    auto *sortArea = new QWidget(card);
    auto *sortFlow = new FlowLayout(sortArea, 8, 8);
    // The order must match the values of ListSortType: showChoice and sortChip use int(sort) as
    // the index into m_sorts, so a moved entry would mark the wrong chip.
    const QList<std::pair<ListSortType, QString>> sorts{
        {ListSortType::newest, QStringLiteral("جدیدترین")},
        {ListSortType::oldest, QStringLiteral("قدیمی ترین")},
        {ListSortType::alphabetic, QStringLiteral("حروف الفبا (آ-ی)")},
        {ListSortType::lowestCost, QStringLiteral("کمترین مبلغ")},
        {ListSortType::highestCost, QStringLiteral("بیشترین مبلغ")},
    };
    for (const auto &[sort, label] : sorts) {
        auto *chip = new Chip(label, sortArea);
        chip->setObjectName(QStringLiteral("sortChip%1").arg(int(sort)));
        chip->setCheckable(true);
        // Listens to clicks and not to toggles, because showChoice sets the check marks itself.
        connect(chip, &Chip::clicked, this, [this, sort = sort] {
            m_choice.sort = sort;
            showChoice();
        });
        sortFlow->addWidget(chip);
        m_sorts.append(chip);
    }
    cardLayout->addWidget(sortArea);

    auto *cardHolder = new QHBoxLayout;
    cardHolder->setContentsMargins(16, 0, 16, 0);
    cardHolder->addWidget(card);
    layout->addLayout(cardHolder);

    m_confirm = new RaisedButton(QStringLiteral("تایید"), body);
    m_confirm->setObjectName(QStringLiteral("filterConfirm"));
    auto *buttonHolder = new QHBoxLayout;
    buttonHolder->setContentsMargins(16, 0, 16, 0);
    buttonHolder->addWidget(m_confirm);
    layout->addLayout(buttonHolder);
    setBody(body);

    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // A further press while the sheet is closing does not confirm a second time.
        if (isClosing())
            return;
        // Both are copied to locals, so the call stays valid if the callback replaces m_onConfirm
        // or destroys the sheet.
        const PartySortChoice chosen = m_choice;
        const Confirm confirm = m_onConfirm;
        if (confirm)
            confirm(chosen);
    });
    // The sort chips were made unchecked; this marks the one the sheet was opened with.
    showChoice();
}

AccountPartiesFilterSheet::~AccountPartiesFilterSheet() = default;

Chip *AccountPartiesFilterSheet::sortChip(ListSortType sort) const {
    // QList::value gives null for an index outside the list instead of failing.
    return m_sorts.value(int(sort));
}

void AccountPartiesFilterSheet::showChoice() {
    // A tap on the chosen sort leaves it chosen.
    for (int index = 0; index < m_sorts.size(); ++index)
        m_sorts[index]->setChecked(index == int(m_choice.sort));
}
