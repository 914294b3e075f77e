/*
 * Hands the JSON of one stock movement to the shared decoder.
 */
#include "core/records/WarehouseIO.h"

#include "core/records/RecordDecoders.h"

std::shared_ptr<WarehouseIO> WarehouseIO::fromJson(const QJsonObject &object) {
    return records::decodeWarehouseIO(object);
}
