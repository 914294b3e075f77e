/*
 * Shows contacts in a bottom sheet and hands one of them, or none, to the callback given at
 * construction. Each contact becomes a model row that also carries a search string and the
 * contact's position in m_contacts. Typing narrows a proxy over that model, and a tap sends the
 * proxy's row to pickRow(), which maps it back to the contact. Both that path and the closed
 * signal check m_answered, so the callback runs at most once.
 */
#include "ui/ContactPickerSheet.h"

#include "core/format/PersianDigits.h"
#include "ui/AppTheme.h"
#include "ui/SearchField.h"

#include <QLabel>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

QString rowText(const DeviceContact &contact) {
    const QString name = contact.fullName.isEmpty() ? QStringLiteral("بدون نام") : contact.fullName;
    if (contact.phoneNumbers.isEmpty())
        return name;
    return name + QLatin1Char('\n') + toPersianDigits(contact.phoneNumbers.front());
}

}  // namespace

ContactPickerSheet::ContactPickerSheet(QWidget *context, QList<DeviceContact> contacts, Handler onPicked)
    : BottomSheet(context), m_contacts(std::move(contacts)), m_onPicked(std::move(onPicked)) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("contactPickerSheet"));
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("انتخاب مخاطب"), body);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(theme.font(TextStyle::titleMedium));
    layout->addWidget(title);
    m_search = new SearchField(QStringLiteral("جستجوی مخاطب"), body);
    layout->addWidget(m_search);

    // One row per contact; the search reads the name and every number, in
    // Latin digits.
    auto *model = new QStandardItemModel(this);
    for (const DeviceContact &contact : std::as_const(m_contacts)) {
        auto *item = new QStandardItem(rowText(contact));
        item->setEditable(false);
        // The raw name goes in here, not the row's text, so a search does not find the placeholder
        // shown for an empty name.
        item->setData(contact.fullName + QLatin1Char(' ') + contact.phoneNumbers.join(QLatin1Char(' ')), Qt::UserRole);
        // rowCount() is read before the append, so it equals the contact's index: 0 for the first,
        // 1 for the second.
        item->setData(model->rowCount(), Qt::UserRole + 1);
        model->appendRow(item);
    }
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(model);
    m_filter->setFilterRole(Qt::UserRole);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_filter->setFilterFixedString(toLatinDigits(text.trimmed())); });

    m_list = new QListView(body);
    m_list->setObjectName(QStringLiteral("contactList"));
    m_list->setModel(m_filter);
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFont(theme.font(TextStyle::bodyLarge));
    m_list->setSpacing(4);
    m_list->setMinimumHeight(320);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) { pickRow(index.row()); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { pickRow(index.row()); });
    setBody(body);

    connect(this, &ModalLayer::closed, this, [this] {
        if (!m_answered) {
            m_answered = true;
            m_onPicked(std::nullopt);
        }
    });
}

ContactPickerSheet::~ContactPickerSheet() = default;

// Rows count within the filtered list: if the search leaves only the third contact, row 0 carries
// the stored index 2. One tap can raise both clicked and activated, and m_answered drops the
// second call.
void ContactPickerSheet::pickRow(int row) {
    if (m_answered || row < 0 || row >= m_filter->rowCount())
        return;
    const int source = m_filter->index(row, 0).data(Qt::UserRole + 1).toInt();
    if (source < 0 || source >= m_contacts.size())
        return;
    // Set before the callback and close(), or the closed handler would answer std::nullopt as
    // well.
    m_answered = true;
    m_onPicked(m_contacts.at(source));
    close();
}
