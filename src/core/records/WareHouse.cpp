#include "core/records/WareHouse.h"

#include "core/records/RecordDecoders.h"

std::shared_ptr<WareHouse> WareHouse::fromJson(const QJsonObject &object) {
    return records::decodeWareHouse(object);
}
