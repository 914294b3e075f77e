/*
 * Reads a book transaction through decodeBookTransaction(), which the fast JSON reader uses too.
 */
#include "core/records/BookTransaction.h"

#include "core/records/RecordDecoders.h"

std::shared_ptr<BookTransaction> BookTransaction::fromJson(const QJsonObject &object) {
    return records::decodeBookTransaction(object);
}
