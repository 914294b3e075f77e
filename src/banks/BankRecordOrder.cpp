#include "banks/BankRecordOrder.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

void sortBankRecordsNewestFirst(BankTransactionList &records) {
    // Each date is read once; the comparison of the keys is a strict weak
    // order, also for records without a date (all equal, all oldest).
    using Keyed = std::pair<qint64, std::shared_ptr<BankTransaction>>;
    std::vector<Keyed> keyed;
    keyed.reserve(records.size());
    for (auto &record : records) {
        qint64 key = std::numeric_limits<qint64>::min();
        if (record && record->date && record->date->isValid())
            key = record->date->toMSecsSinceEpoch();
        keyed.emplace_back(key, std::move(record));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) { return a.first > b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        records[i] = std::move(keyed[i].second);
}
