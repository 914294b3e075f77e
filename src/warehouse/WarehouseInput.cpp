/*
 * Turns the typed texts of the warehouse forms into values ready to send, or into a message, and
 * filters commodities for the search. The checks stop at the first failure, so the order of their
 * tests decides which message the user gets. The functions keep no state and work from their
 * arguments alone.
 */
#include "warehouse/WarehouseInput.h"

#include "core/format/PersianDigits.h"
#include "core/format/QuantityText.h"
#include "core/format/TypedMoney.h"
#include "warehouse/WarehouseEvents.h"

namespace {

// A missing text and one of spaces alone count alike. The test for a missing one must come first,
// since the second half dereferences it.
bool isBlank(const std::optional<QString> &text) {
    return !text || text->trimmed().isEmpty();
}

// A commodity's price as typed in Toman: blank is "no price" (checked by the
// caller), 0 is a price.
std::optional<qint64> readCommodityPrice(const QString &text) {
    // An unreadable text comes back as no value, just as a missing price would look. Callers
    // therefore test for blank first and can take an empty result as an error.
    const TypedMoney read = readTypedMoney(text, BookCurrency::toman, ZeroAmount::allowed);
    return read.isAmount() ? std::optional<qint64>(read.typed) : std::nullopt;
}

}  // namespace

CommodityList searchCommodities(const QString &query, const CommodityList &commodities) {
    if (query.trimmed().isEmpty())
        return commodities;
    // The Latin form serves the stock comparison alone: "۱۲" becomes "12" and finds a stock
    // written "120". Name and description are compared with the query as typed, including its
    // spaces.
    const QString latinQuery = toLatinDigits(query);
    CommodityList found;
    for (const auto &commodity : commodities) {
        if (!commodity)
            continue;
        if (quantityText(commodity->amount).contains(latinQuery) || commodity->description.contains(query) ||
            commodity->name.contains(query))
            found.push_back(commodity);
    }
    return found;
}

Result<CommodityCreateInput> checkCommodityCreate(const WarehouseCommodityCreateEvent &event) {
    using Checked = Result<CommodityCreateInput>;
    if (event.name.trimmed().isEmpty())
        return Checked::failure(warehousetext::commodityNameMissing());
    if (event.unit.trimmed().isEmpty())
        return Checked::failure(warehousetext::unitMissing());

    CommodityCreateInput input;
    input.name = event.name.trimmed();
    input.unit = event.unit;
    // A given but blank description becomes an empty text, while an absent one stays absent.
    if (event.description)
        input.description = event.description->trimmed();
    // A blank quantity leaves the opening stock unset, and 0 is not refused here, unlike in
    // checkWarehouseIOAdd().
    if (!isBlank(event.quantityText)) {
        const auto quantity = readTypedQuantity(*event.quantityText);
        if (!quantity)
            return Checked::failure(warehousetext::invalidQuantity());
        input.quantity = quantity->value;
    }
    // The pairs hold pointers, so a price read in the loop lands directly in `input`. A blank text
    // leaves its price unset.
    for (auto [text, price] : {std::pair{&event.sellPriceText, &input.sellPrice},
                               std::pair{&event.buyPriceText, &input.buyPrice}}) {
        if (isBlank(*text))
            continue;
        *price = readCommodityPrice(**text);
        if (!*price)
            return Checked::failure(warehousetext::invalidPrice());
    }
    return Checked::success(std::move(input));
}

bool isUnchangedCommodityEdit(const WarehouseCommodityEditEvent &event) {
    // The event must carry a commodity; it is dereferenced without a test.
    const Commodity &stored = *event.commodity;
    const auto keptImage = event.keptImageName.value_or(QString());
    const auto storedImage = stored.imageId.value_or(QString());
    // A blank field counts as 0 for this comparison, so it equals a stored price of 0.
    // checkCommodityEdit() leaves the price unset for the same blank field.
    std::optional<qint64> price = 0;
    if (!event.sellPriceText.trimmed().isEmpty())
        price = readCommodityPrice(event.sellPriceText);
    return event.name.trimmed() == stored.name.trimmed() && event.unit.trimmed() == stored.unit.trimmed() &&
           event.description.trimmed() == stored.description.trimmed() && !event.newImage &&
           keptImage == storedImage && price == stored.sellPrice;
}

Result<CommodityEditInput> checkCommodityEdit(const WarehouseCommodityEditEvent &event) {
    using Checked = Result<CommodityEditInput>;
    CommodityEditInput input;
    if (!event.sellPriceText.trimmed().isEmpty()) {
        input.sellPrice = readCommodityPrice(event.sellPriceText);
        if (!input.sellPrice)
            return Checked::failure(warehousetext::invalidPrice());
    }
    if (event.unit.trimmed().isEmpty())
        return Checked::failure(warehousetext::unitMissing());
    if (event.name.trimmed().isEmpty())
        return Checked::failure(warehousetext::nameMissing());
    input.name = event.name.trimmed();
    input.unit = event.unit;
    input.description = event.description.trimmed();
    return Checked::success(std::move(input));
}

Result<WarehouseIOInput> checkWarehouseIOAdd(const WarehouseIOAddEvent &event) {
    using Checked = Result<WarehouseIOInput>;
    if (event.priceText.trimmed().isEmpty())
        return Checked::failure(warehousetext::priceMissing());
    const TypedMoney price = readTypedMoney(event.priceText, BookCurrency::toman);
    if (!price.isAmount())
        return Checked::failure(warehousetext::invalidPrice());
    if (event.quantityText.trimmed().isEmpty())
        return Checked::failure(warehousetext::quantityMissing());
    const auto quantity = readTypedQuantity(event.quantityText);
    // The zero test is made on the number read, so "0" and "0.0" are the same case. The empty
    // result is ruled out first, before the dereference.
    if (!quantity || quantity->value == 0)
        return Checked::failure(warehousetext::invalidQuantity());
    // Passes the whole TypedQuantity on, not just its value: its `whole` flag later decides how
    // the amount is written in the request.
    return Checked::success(WarehouseIOInput{*quantity, price.typed, event.description.trimmed()});
}
