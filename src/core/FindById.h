#pragma once

#include <QString>
#include <memory>
#include <vector>

// The first record of the list, front to back, whose id equals `id`; null
// when there is none.
template <typename Record>
std::shared_ptr<Record> findById(const std::vector<std::shared_ptr<Record>> &list, const QString &id) {
    for (const std::shared_ptr<Record> &record : list) {
        if (record && record->id == id)
            return record;
    }
    return nullptr;
}
