/*
 * Builds a bottom sheet that shows either a notice or a list with one row per party, in the order
 * given. A row number in the list is also an index into m_parties, so the two must keep the same
 * order and length. Clicks and activations both end in choose(), which closes the sheet before it
 * emits chosen().
 */
#include "banks/BankSmsPartyPickerSheet.h"

#include "ui/AppTheme.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

BankSmsPartyPickerSheet::BankSmsPartyPickerSheet(QWidget *context, bool deposit, AccountPartyList parties)
    : BottomSheet(context), m_parties(std::move(parties)) {
    const AppTheme &theme = appTheme();
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 20, 16, 16);
    layout->setSpacing(12);

    auto *title = new QLabel(deposit ? QStringLiteral("دریافت از ...") : QStringLiteral("پرداخت به ..."));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme.font(TextStyle::titleMedium));
    layout->addWidget(title);

    // With no parties m_list stays null, so users of list() must check it.
    if (m_parties.empty()) {
        auto *none = new QLabel(QStringLiteral("هنوز طرف حسابی ثبت نشده"));
        none->setObjectName(QStringLiteral("noParty"));
        none->setTextFormat(Qt::PlainText);
        none->setAlignment(Qt::AlignCenter);
        none->setFont(theme.font(TextStyle::bodyLarge));
        none->setMinimumHeight(80);
        layout->addWidget(none);
    } else {
        QStringList names;
        names.reserve(static_cast<qsizetype>(m_parties.size()));
        for (const auto &party : m_parties)
            names.append(party->name);
        auto *model = new QStringListModel(names, this);
        m_list = new QListView;
        m_list->setObjectName(QStringLiteral("parties"));
        m_list->setModel(model);
        // QStringListModel rows are editable by default; an edit would change only the shown text,
        // not the party.
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setUniformItemSizes(true);
        m_list->setFont(theme.font(TextStyle::bodyLarge));
        m_list->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; }"
                                             "QListView::item { padding: 10px 4px; border-bottom: 1px solid %1; }")
                                  .arg(styleSheetColor(theme.outlineVariant)));
        // Room for at most eight rows of 44 pixels: 3 parties ask for 132, 20 ask for 352.
        m_list->setMinimumHeight(qMin(8, static_cast<int>(m_parties.size())) * 44);
        // One tap can emit both clicked and activated, depending on the platform's style; choose()
        // ignores calls made while the sheet is closing.
        connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
        connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) { choose(index.row()); });
        layout->addWidget(m_list, 1);
    }
    setBody(body);
}

void BankSmsPartyPickerSheet::choose(int row) {
    if (row < 0 || row >= static_cast<int>(m_parties.size()) || isClosing())
        return;
    // Copied before close(), so the emit below does not read m_parties again.
    const auto party = m_parties[static_cast<size_t>(row)];
    close();
    Q_EMIT chosen(party);
}
