#pragma once

#include <QString>
#include <memory>
#include <vector>

// Keeps the held object (`heldOf(id)`, null when none) for every record of
// `loaded` that has one: its fields become the loaded ones, so pages holding
// it see the new values; records new to the list are taken as loaded. A
// held object that `isNewer(id)` (changed after the load was asked for)
// keeps its own fields.
template <typename Record, typename HeldOf, typename IsNewer>
void keepObjects(std::vector<std::shared_ptr<Record>> &loaded, HeldOf heldOf, IsNewer isNewer) {
    for (auto &record : loaded) {
        if (!record)
            continue;
        const std::shared_ptr<Record> held = heldOf(record->id);
        if (!held || held.get() == record.get())
            continue;
        if (!isNewer(record->id))
            *held = *record;
        record = held;
    }
}

template <typename Record, typename HeldOf>
void keepObjects(std::vector<std::shared_ptr<Record>> &loaded, HeldOf heldOf) {
    keepObjects(loaded, heldOf, [](const QString &) { return false; });
}
