/*
 * Lets the user choose the kinds to show and one sort order. A click changes a value member and
 * calls refresh, which sets the checks of all chips from the members, so the members hold the
 * choice and the chips merely show it. Nothing leaves the sheet until the confirm button closes it
 * and emits the three values.
 */
#include "banks/BankSmsFilterSheet.h"

#include "banks/BankSmsLists.h"
#include "ui/AppTheme.h"
#include "ui/Chip.h"
#include "ui/FlowLayout.h"
#include "ui/RaisedButton.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *caption(const QString &text, TextStyle style) {
    auto *label = new QLabel(text);
    // Keeps Qt from reading a caption as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(appTheme().font(style));
    return label;
}

}  // namespace

BankSmsFilterSheet::BankSmsFilterSheet(QWidget *context, BankSmsListSortType sortType, bool showDeposits,
                                       bool showWithdrawals)
    : BottomSheet(context), m_sortType(sortType), m_showDeposits(showDeposits), m_showWithdrawals(showWithdrawals) {
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 20, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(caption(QStringLiteral("مرتب سازی و فیلتر"), TextStyle::titleMedium));

    layout->addWidget(caption(QStringLiteral("نمایش : "), TextStyle::bodyMedium));
    auto *kinds = new QWidget;
    auto *kindRow = new FlowLayout(kinds);
    m_deposits = new Chip(QStringLiteral("واریز"));
    m_withdrawals = new Chip(QStringLiteral("برداشت"));
    for (Chip *chip : {m_deposits, m_withdrawals}) {
        chip->setCheckable(true);
        chip->setCheckmarkShown(true);
        kindRow->addWidget(chip);
    }
    m_deposits->setObjectName(QStringLiteral("depositsChip"));
    m_withdrawals->setObjectName(QStringLiteral("withdrawalsChip"));
    // The member is flipped and refresh then sets the check from it, whatever check state the
    // click itself left on the chip.
    connect(m_deposits, &Chip::clicked, this, [this] {
        m_showDeposits = !m_showDeposits;
        refresh();
    });
    connect(m_withdrawals, &Chip::clicked, this, [this] {
        m_showWithdrawals = !m_showWithdrawals;
        refresh();
    });
    layout->addWidget(kinds);

    layout->addWidget(caption(QStringLiteral("مرتب سازی براساس : "), TextStyle::bodyMedium));
    auto *sorts = new QWidget;
    auto *sortRow = new FlowLayout(sorts);
    // This order must match the enum's numbers counted from 0, because refresh finds the chosen
    // chip by comparing its index with int(m_sortType).
    for (const BankSmsListSortType sort : {BankSmsListSortType::newest, BankSmsListSortType::oldest,
                                           BankSmsListSortType::lowestCost, BankSmsListSortType::highestCost}) {
        auto *chip = new Chip(bankSmsSortCaption(sort));
        chip->setCheckable(true);
        chip->setObjectName(QStringLiteral("sortChip%1").arg(int(sort)));
        // `sort` is captured by value, as the loop variable is gone when the click comes.
        connect(chip, &Chip::clicked, this, [this, sort] {
            m_sortType = sort;
            refresh();
        });
        sortRow->addWidget(chip);
        m_sorts.append(chip);
    }
    layout->addWidget(sorts);

    auto *confirm = new RaisedButton(QStringLiteral("تایید"));
    confirm->setObjectName(QStringLiteral("confirmFilter"));
    connect(confirm, &QPushButton::clicked, this, [this] {
        // The values are read from the members after this call, so the sheet object must outlive
        // its own closing.
        close();
        Q_EMIT confirmed(m_sortType, m_showDeposits, m_showWithdrawals);
    });
    layout->addWidget(confirm);
    setBody(body);
    // Runs once all the chips exist, to show the values the sheet was opened with.
    refresh();
}

void BankSmsFilterSheet::refresh() {
    m_deposits->setChecked(m_showDeposits);
    m_withdrawals->setChecked(m_showWithdrawals);
    // Setting all the sort chips makes them exclusive: choosing one clears the one before it.
    for (int index = 0; index < m_sorts.size(); ++index)
        m_sorts[index]->setChecked(index == int(m_sortType));
}
