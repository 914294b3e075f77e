#pragma once

#include <QString>
#include <memory>
#include <vector>

// Keeps the held object (`heldOf(id)`, null when none) for every record of
// `loaded` that has one: its fields become the loaded ones, so pages holding
// it see the new values; records new to the list are taken as loaded.
template <typename Record, typename HeldOf>
void keepObjects(std::vector<std::shared_ptr<Record>> &loaded, HeldOf heldOf) {
    for (auto &record : loaded) {
        if (!record)
            continue;
        const std::shared_ptr<Record> held = heldOf(record->id);
        if (!held || held.get() == record.get())
            continue;
        *held = *record;
        record = held;
    }
}
