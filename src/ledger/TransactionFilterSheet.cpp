/*
 * Builds the sheet's kind and sort chips over a working copy of the choice it was opened with. A
 * click changes that copy first, then showChoice() repaints the chips from it, so the chips'
 * checked marks are only a view and are never read back. The list behind the sheet is not touched
 * until the confirm button hands the copy to the callback; leaving without confirming drops it.
 */
#include "ledger/TransactionFilterSheet.h"

#include "ui/AppTheme.h"
#include "ui/FlowLayout.h"
#include "ui/FormLabels.h"
#include "ui/RaisedButton.h"
#include "ui/RoundedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes an unchecked, checkable chip; the caller connects it and showChoice() sets its mark. The
// colours fill the placeholders by number, so %4, the text colour, is the last argument though it
// stands before %2 in the sheet.
QPushButton *chip(const QString &text, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    const AppTheme &theme = appTheme();
    // The label's colour is given: the application's button text is the
    // light one of the raised buttons.
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 6px 10px;"
                                         " background: transparent; color: %4; }"
                                         "QPushButton:checked { background: %2; border-color: %3; }")
                              .arg(styleSheetColor(theme.outline), styleSheetColor(theme.primaryContainer),
                                   styleSheetColor(theme.primary), styleSheetColor(theme.onSurface)));
    return button;
}

}  // namespace

TransactionFilterSheet::TransactionFilterSheet(QWidget *context, ListSortType sort, TransactionKinds kinds,
                                               OnConfirm onConfirm)
    : BottomSheet(context), m_sort(sort), m_kinds(kinds) {
    setObjectName(QStringLiteral("transactionFilterSheet"));
    const AppTheme &theme = appTheme();
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    // No side margins here, so the header reaches both edges; the content below brings its own 16.
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);

    auto *header = new RoundedPanel(body);
    header->setBackground(theme.appBarBackground);
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 14, 16, 14);
    auto *title = plainLabel(QStringLiteral("مرتب سازی و فیلتر"), header);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(styleSheetColor(theme.appBarForeground)));
    title->setFont(theme.fontOf(16, 700));
    headerLayout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(header);

    auto *content = new QVBoxLayout();
    content->setContentsMargins(16, 0, 16, 0);
    content->setSpacing(10);
    content->addWidget(plainLabel(QStringLiteral("نمایش : "), body));
    // The chips wrap onto a second row where the sheet is narrow.
    auto *kindBox = new QWidget(body);
    auto *kindRow = new FlowLayout(kindBox, 8, 8);
    kindRow->setContentsMargins(0, 0, 0, 0);
    const QStringList kindNames{QStringLiteral("پرداختی"), QStringLiteral("دریافتی"), QStringLiteral("فاکتور خرید"),
                                QStringLiteral("فاکتور فروش")};
    // Pointers into m_kinds, in the same order as kindNames and as the array in showChoice():
    // index 2 is purchaseInvoice in all three. They stay valid because m_kinds lives as long as
    // the sheet, which is also the connections' context.
    bool *flags[] = {&m_kinds.paid, &m_kinds.received, &m_kinds.purchaseInvoice, &m_kinds.saleInvoice};
    for (int i = 0; i < 4; ++i) {
        QPushButton *button = chip(kindNames[i], kindBox);
        bool *flag = flags[i];
        connect(button, &QPushButton::clicked, this, [this, flag] {
            *flag = !*flag;
            showChoice();
        });
        m_kindChips << button;
        kindRow->addWidget(button);
    }
    content->addWidget(kindBox);

    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    content->addWidget(divider);
    content->addWidget(plainLabel(QStringLiteral("مرتب سازی براساس : "), body));
    auto *sortBox = new QWidget(body);
    auto *sortRow = new FlowLayout(sortBox, 8, 8);
    sortRow->setContentsMargins(0, 0, 0, 0);
    for (ListSortType choice : {ListSortType::newest, ListSortType::oldest, ListSortType::lowestCost,
                                ListSortType::highestCost}) {
        QPushButton *button = chip(sortTitle(choice), sortBox);
        // Qt has already toggled the chip when clicked arrives, so a click on the chosen sort
        // unchecks it. Setting the same sort again and redrawing turns it back on, which keeps
        // exactly one sort chip on.
        connect(button, &QPushButton::clicked, this, [this, choice] {
            m_sort = choice;
            showChoice();
        });
        m_sortChips.append({choice, button});
        sortRow->addWidget(button);
    }
    content->addWidget(sortBox);

    m_confirm = new RaisedButton(QStringLiteral("تایید"), body);
    m_confirm->setMinimumHeight(44);
    // Reads the members at click time, so the callback gets the latest choice, not the opening
    // one. An empty callback makes the button do nothing.
    connect(m_confirm, &QPushButton::clicked, this, [this, onConfirm = std::move(onConfirm)] {
        if (onConfirm)
            onConfirm(m_sort, m_kinds);
    });
    content->addWidget(m_confirm);
    layout->addLayout(content);
    setBody(body);
    // Needs both chip lists filled: this marks the choice the sheet was opened with.
    showChoice();
}

// Null for an index outside 0 to 3.
QPushButton *TransactionFilterSheet::kindChip(int index) const {
    return m_kindChips.value(index);
}

QPushButton *TransactionFilterSheet::sortChip(ListSortType sort) const {
    for (const auto &[choice, button] : m_sortChips)
        if (choice == sort)
            return button;
    return nullptr;
}

// Marks every chip from m_sort and m_kinds. setChecked() does not emit clicked, so this cannot run
// the click handlers again.
void TransactionFilterSheet::showChoice() {
    const bool flags[] = {m_kinds.paid, m_kinds.received, m_kinds.purchaseInvoice, m_kinds.saleInvoice};
    for (int i = 0; i < m_kindChips.size(); ++i)
        m_kindChips[i]->setChecked(flags[i]);
    for (const auto &[choice, button] : m_sortChips)
        button->setChecked(choice == m_sort);
}

// Returns null when open() reports failure, so a caller must check before using the sheet.
TransactionFilterSheet *openTransactionFilterSheet(QWidget *context, ListSortType sort, TransactionKinds kinds,
                                                   TransactionFilterSheet::OnConfirm onConfirm) {
    auto *sheet = new TransactionFilterSheet(context, sort, kinds, std::move(onConfirm));
    if (!sheet->open())
        return nullptr;
    return sheet;
}
