/*
 * Shows a row of removable chips for the active sort and transaction kinds. showFor() builds the
 * chip list with one callback for each chip, and rebuild() turns it into buttons whose clicks go
 * through removeChip(). Removing a chip just reports the new sort and kinds to onChange; the row
 * itself changes at the next showFor().
 */
#include "ledger/TransactionFilterChips.h"

#include "ui/AppTheme.h"
#include "ui/Icons.h"

#include <QHBoxLayout>
#include <QToolButton>

TransactionFilterChips::TransactionFilterChips(QWidget *parent) : QWidget(parent) {
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
}

void TransactionFilterChips::showFor(ListSortType sort, const QString &title, TransactionKinds kinds, OnChange onChange) {
    m_chips.clear();
    // Wraps an edit into a callback working on fresh copies of the sort and kinds given to
    // showFor(). With paid and received both on, removing the paid chip reports paid off and
    // received still on.
    auto change = [sort, kinds, onChange](auto edit) {
        return [sort, kinds, onChange, edit] {
            ListSortType newSort = sort;
            TransactionKinds newKinds = kinds;
            edit(newSort, newKinds);
            if (onChange)
                onChange(newSort, newKinds);
        };
    };
    // The title decides here, not the sort value: the newest order's own title gets no chip.
    if (title != sortTitle(ListSortType::newest))
        m_chips.append({title, change([](ListSortType &s, TransactionKinds &) { s = ListSortType::newest; })});
    if (kinds.paid)
        m_chips.append({QStringLiteral("پرداختی"), change([](ListSortType &, TransactionKinds &k) { k.paid = false; })});
    if (kinds.received)
        m_chips.append(
            {QStringLiteral("دریافتی"), change([](ListSortType &, TransactionKinds &k) { k.received = false; })});
    if (kinds.purchaseInvoice)
        m_chips.append({QStringLiteral("فاکتور خرید"),
                        change([](ListSortType &, TransactionKinds &k) { k.purchaseInvoice = false; })});
    if (kinds.saleInvoice)
        m_chips.append({QStringLiteral("فاکتور فروش"),
                        change([](ListSortType &, TransactionKinds &k) { k.saleInvoice = false; })});
    rebuild();
}

QStringList TransactionFilterChips::chipTexts() const {
    QStringList texts;
    for (const Chip &chip : m_chips)
        texts << chip.text;
    return texts;
}

void TransactionFilterChips::removeChip(int index) {
    if (index < 0 || index >= m_chips.size())
        return;
    // Copied out because onChange may lead to showFor(), which clears m_chips and would destroy
    // the function while it runs.
    const auto remove = m_chips[index].remove;
    remove();
}

void TransactionFilterChips::rebuild() {
    // Also takes out the stretch left by the last run, which has no widget. Buttons go through
    // deleteLater() because this can run inside the clicked signal of one of them.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const AppTheme &theme = appTheme();
    for (int i = 0; i < m_chips.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setText(m_chips[i].text);
        button->setIcon(materialIcon(0xe5cd, theme.onSurfaceVariant));  // close
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCursor(Qt::PointingHandCursor);
        // The label's colour is given: the application's button text is the
        // light one of the raised buttons.
        button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px; padding: 4px 8px;"
                                             " background: %2; color: %3; }")
                                  .arg(styleSheetColor(theme.outlineVariant), styleSheetColor(theme.surface),
                                       styleSheetColor(theme.onSurface)));
        // The captured index fits because the buttons and m_chips are renewed together.
        connect(button, &QToolButton::clicked, this, [this, i] { removeChip(i); });
        m_layout->addWidget(button);
    }
    // Takes up the spare width, so the chips stay together at the start of the row.
    m_layout->addStretch(1);
}
