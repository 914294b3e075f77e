#pragma once

#include "platform/VCard.h"
#include "ui/BottomSheet.h"

#include <functional>
#include <optional>

class QListView;
class QSortFilterProxyModel;
class SearchField;

// The contacts of a vCard file in a bottom sheet, to pick one: a search
// field over the list (by name or number) and one row per contact with its
// name and first number. A tap on a row answers that contact and closes the
// sheet; closing it otherwise answers none.
class ContactPickerSheet : public BottomSheet {
    Q_OBJECT
public:
    using Handler = std::function<void(const std::optional<DeviceContact> &contact)>;

    ContactPickerSheet(QWidget *context, QList<DeviceContact> contacts, Handler onPicked);
    ~ContactPickerSheet() override;

    QListView *listView() const { return m_list; }
    SearchField *searchField() const { return m_search; }
    // Picks the contact shown in `row` of the (filtered) list.
    void pickRow(int row);

private:
    QList<DeviceContact> m_contacts;
    Handler m_onPicked;
    bool m_answered = false;
    SearchField *m_search;
    QListView *m_list;
    QSortFilterProxyModel *m_filter;
};
