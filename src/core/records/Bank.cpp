/*
 * Reads a bank through decodeBank(), which the fast JSON reader uses too.
 */
#include "core/records/Bank.h"

#include "core/records/RecordDecoders.h"

std::shared_ptr<Bank> Bank::fromJson(const QJsonObject &object) {
    return records::decodeBank(object);
}
