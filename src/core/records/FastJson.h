#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLatin1String>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The fast reader of the server's records: the same strict readers as
// JsonReader.h (the same checks, in the same order, with the same error
// texts) over simdjson's on-demand reader (core/records/OnDemandJson.cpp)
// instead of a QJsonDocument. The record decoders (RecordDecoders.h) are
// written once for both.
//
// Every value of the text is read and checked, in a key no decoder reads as
// well, so a text that Qt's reader refuses is refused. Whatever the two
// readers might read differently is left to Qt's reader: a text that
// simdjson refuses (no JSON, or an integer beyond 64 bits, a lone surrogate,
// a number too large for a real number), a key given twice in a record, a
// real number that reads as zero or nearly (Qt's reader refuses an
// underflowing one such as 1e-400), lists nested deeper than a few hundred,
// a record of more keys than any record has. Then fastDecode() gives nothing
// and the caller decodes with Qt's reader.
namespace json {

class FastObject;
class FastArray;

// The record of an object text, decoded by the fast reader. Nothing when the
// text is left to Qt's reader (see above: also when it is not an object);
// throws DecodeError (or what the decoder throws) as the decoder over Qt's
// reader would. Given for User.
template <typename Record>
std::optional<std::shared_ptr<Record>> fastDecode(const QByteArray &text);

// The records of a list text (an array of objects), in its order, decoded
// by the fast reader; nothing when the text is left to Qt's reader, as
// fastDecode(). Given for BookTransaction, AccountParty, WarehouseIO and
// Bank.
template <typename Record>
std::optional<std::vector<std::shared_ptr<Record>>> fastDecodeList(const QByteArray &text);

// The readers, as those of JsonReader.h.
QString requireString(const FastObject &object, QLatin1String key);
std::optional<QString> optionalString(const FastObject &object, QLatin1String key);
QString stringOr(const FastObject &object, QLatin1String key, const QString &fallback);
std::optional<qint64> optionalInteger(const FastObject &object, QLatin1String key);
qint64 integerOr(const FastObject &object, QLatin1String key, qint64 fallback);
qint64 requireAmount(const FastObject &object, QLatin1String key, qint64 largest);
std::optional<qint64> optionalAmount(const FastObject &object, QLatin1String key, qint64 largest);
qint64 amountOr(const FastObject &object, QLatin1String key, qint64 fallback, qint64 largest);
double requireNumber(const FastObject &object, QLatin1String key);
double requireQuantity(const FastObject &object, QLatin1String key);
bool flagOr(const FastObject &object, QLatin1String key, bool fallback);
FastObject requireObject(const FastObject &object, QLatin1String key);
FastArray requireArray(const FastObject &object, QLatin1String key);
FastArray listOrEmpty(const FastObject &object, QLatin1String key);
bool holdsText(const FastObject &object, QLatin1String key, QLatin1String text);
QString textForm(const FastObject &object, QLatin1String key);
std::optional<QDateTime> requireDateTime(const FastObject &object, QLatin1String key);

// requireString() and optionalString() for a value that many records repeat
// (a book's or a party's id, a unit): equal texts of one document share one
// string.
QString requireSharedString(const FastObject &object, QLatin1String key);
std::optional<QString> optionalSharedString(const FastObject &object, QLatin1String key);
// requireSharedString() for a party's id: the string of the party of that id
// read earlier in the document (its book's party list), when there is one.
QString requirePartyId(const FastObject &object, QLatin1String key);

// The decoded elements of the array, in order; an element that is not an
// object throws as asObject(element, "list element").
template <typename Item, typename Decode>
std::vector<Item> decodeObjects(const FastArray &array, Decode decode);

}  // namespace json
