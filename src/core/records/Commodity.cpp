/*
 * Reads a commodity through decodeCommodity(), which the fast JSON reader uses too.
 */
#include "core/records/Commodity.h"

#include "core/records/RecordDecoders.h"

std::shared_ptr<Commodity> Commodity::fromJson(const QJsonObject &object) {
    return records::decodeCommodity(object);
}
