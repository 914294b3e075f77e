#pragma once

#include "core/records/Enums.h"
#include "home/data/TransactionRules.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;

// The removable chips of an active sort and filter: the sort's title (unless
// newest), then paid, received, purchase invoice and sale invoice. Removing
// one calls `onChange` with the sort and kinds, that one value undone.
class TransactionFilterChips : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(ListSortType, TransactionKinds)>;

    explicit TransactionFilterChips(QWidget *parent = nullptr);

    void showFor(ListSortType sort, const QString &title, TransactionKinds kinds, OnChange onChange);
    QStringList chipTexts() const;
    // Removes the chip at `index` as its close sign does.
    void removeChip(int index);

private:
    struct Chip {
        QString text;
        std::function<void()> remove;
    };
    void rebuild();

    QList<Chip> m_chips;
    QHBoxLayout *m_layout;
};
