#include "core/records/FastJson.h"

#include "core/records/JsonReader.h"
#include "core/records/RecordDecoders.h"

#include <QJsonDocument>
#include <QLocale>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace json {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Thrown when the text is to be read by Qt's reader after all.
struct LeaveToQt {};

// The texts of one document that its records share: for each key read so,
// the last text read and its string. Records in a row mostly repeat them (a
// book's id, a payment kind, a unit), and a repeat costs one comparison; a
// key whose texts vary (a party's id) just makes its strings.
//
// The parties' ids are shared further: a transaction names its party by the
// party's own id string (the document's party lists are read before its
// transactions), not by a string of its own.
struct PartyIds {
    // The texts are views into the parsed document.
    std::unordered_map<std::string_view, QString> byText;
};

struct SharedStrings {
    struct Last {
        const char *key = nullptr;
        std::string_view text;
        QString string;
    };
    std::array<Last, 16> lasts;
    // The document's party ids: read by any thread; added to only where
    // `addedPartyIds` is set (the thread that reads the document's
    // top-level lists, while no other thread reads them).
    const PartyIds *partyIds = nullptr;
    PartyIds *addedPartyIds = nullptr;
};

QString textOf(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

class FastArray {
public:
    FastArray() = default;
    FastArray(simdjson::dom::array array, SharedStrings *shared) : m_array(array), m_shared(shared), m_set(true) {}

    simdjson::dom::array m_array;
    SharedStrings *m_shared = nullptr;
    bool m_set = false;  // an empty array stands for a missing list
};

class FastObject {
public:
    // An object that gives a key twice is left to Qt's reader (which keeps
    // the last one).
    FastObject(simdjson::dom::object object, SharedStrings *shared) : m_shared(shared) {
        for (const simdjson::dom::key_value_pair field : object) {
            const Signature signature = signatureOf(field.key);
            for (std::size_t i = 0; i < m_count; ++i)
                if (signatureAt(i) == signature && fieldAt(i).key == field.key)
                    throw LeaveToQt{};
            if (m_count < inlineFields) {
                m_signatures[m_count] = signature;
                m_inline[m_count] = Field{field.key, field.value};
            } else {
                m_moreSignatures.push_back(signature);
                m_more.push_back(Field{field.key, field.value});
            }
            ++m_count;
        }
    }

    // The value of the key; none when the object has no such key.
    std::optional<element> find(QLatin1String key) const {
        const std::string_view wanted(key.data(), std::size_t(key.size()));
        const Signature signature = signatureOf(wanted);
        // A key of up to seven bytes is its signature; a longer one is
        // compared in full where the signature matches.
        const bool whole = wanted.size() <= signatureBytes;
        const std::size_t inlineCount = std::min(m_count, inlineFields);
        for (std::size_t i = 0; i < inlineCount; ++i)
            if (m_signatures[i] == signature && (whole || m_inline[i].key == wanted))
                return m_inline[i].value;
        for (std::size_t i = 0; i < m_more.size(); ++i)
            if (m_moreSignatures[i] == signature && (whole || m_more[i].key == wanted))
                return m_more[i].value;
        return std::nullopt;
    }

    SharedStrings *shared() const { return m_shared; }

private:
    struct Field {
        std::string_view key;
        element value;
    };
    // A key's length and its first seven bytes, in one word: most keys
    // differ there, and the lookups compare words, not texts.
    using Signature = std::uint64_t;
    static constexpr std::size_t signatureBytes = 7;
    static Signature signatureOf(std::string_view key) {
        Signature bytes = 0;
        if (!key.empty())
            std::memcpy(&bytes, key.data(), std::min(key.size(), signatureBytes));
        return bytes | (Signature(std::min<std::size_t>(key.size(), 0xFF)) << 56);
    }
    Signature signatureAt(std::size_t i) const {
        return i < inlineFields ? m_signatures[i] : m_moreSignatures[i - inlineFields];
    }
    const Field &fieldAt(std::size_t i) const { return i < inlineFields ? m_inline[i] : m_more[i - inlineFields]; }
    // A record has a dozen keys or so: they are kept in place.
    static constexpr std::size_t inlineFields = 24;
    std::array<Signature, inlineFields> m_signatures;
    std::array<Field, inlineFields> m_inline;
    std::size_t m_count = 0;
    std::vector<Signature> m_moreSignatures;
    std::vector<Field> m_more;
    SharedStrings *m_shared = nullptr;
};

namespace {

[[noreturn]] void fail(QLatin1String key, const char *expected) {
    throwKeyError(key, expected);
}

bool isAbsent(const std::optional<element> &value) {
    return !value || value->type() == element_type::NULL_VALUE;
}

bool isString(const std::optional<element> &value) {
    return value && value->type() == element_type::STRING;
}

std::string_view stringIn(const element &value) {
    return value.get_string().value_unsafe();
}

// A JSON number as Qt's reader holds it: whole when its value is a whole
// number that fits in 64 bits (Qt keeps those as integers, "1.0" and "1e2"
// too), else a real number.
struct Number {
    bool whole = false;
    qint64 integer = 0;
    double real = 0;
};

std::optional<Number> numberIn(const std::optional<element> &value) {
    if (!value)
        return std::nullopt;
    switch (value->type()) {
    case element_type::INT64: {
        const std::int64_t integer = value->get_int64().value_unsafe();
        return Number{true, qint64(integer), double(integer)};
    }
    case element_type::UINT64:
        // Above the largest qint64: a real number for Qt's reader.
        return Number{false, 0, double(value->get_uint64().value_unsafe())};
    case element_type::DOUBLE: {
        const double real = value->get_double().value_unsafe();
        // A real that reads as zero may be one that Qt's reader refuses
        // (1e-400), and a subnormal one is rare enough: Qt's reader decides.
        if (!std::isnormal(real))
            throw LeaveToQt{};
        constexpr double twoTo63 = 9223372036854775808.0;
        if (std::trunc(real) == real && real >= -twoTo63 && real < twoTo63)
            return Number{true, qint64(real), real};
        return Number{false, 0, real};
    }
    default:
        return std::nullopt;
    }
}

// As amountIn() of JsonReader.cpp.
std::optional<qint64> amountIn(const std::optional<element> &value, qint64 largest) {
    const std::optional<Number> number = numberIn(value);
    if (!number)
        return std::nullopt;
    return amountWithin(number->whole, number->integer, number->real, largest);
}

QString sharedText(const FastObject &object, QLatin1String key, const element &value) {
    const std::string_view text = stringIn(value);
    for (SharedStrings::Last &last : object.shared()->lasts) {
        if (last.key == nullptr)
            last.key = key.data();
        else if (last.key != key.data())
            continue;
        if (last.text != text) {
            last.text = text;
            last.string = textOf(text);
        }
        return last.string;
    }
    return textOf(text);
}

FastArray arrayIn(const FastObject &object, const element &value) {
    return FastArray(value.get_array().value_unsafe(), object.shared());
}

}  // namespace

QString requireString(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!isString(value))
        fail(key, "text");
    return textOf(stringIn(*value));
}

std::optional<QDateTime> requireDateTime(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!isString(value))
        fail(key, "text");
    const std::string_view text = stringIn(*value);
    // The server's own form is read from the bytes; any other as text.
    if (std::optional<QDateTime> date = parseServerDateTime(text))
        return date;
    return parseIsoDateTime(textOf(text));
}

std::optional<QString> optionalString(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!isString(value))
        fail(key, "text or null");
    return textOf(stringIn(*value));
}

QString stringOr(const FastObject &object, QLatin1String key, const QString &fallback) {
    return optionalString(object, key).value_or(fallback);
}

QString requireSharedString(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!isString(value))
        fail(key, "text");
    return sharedText(object, key, *value);
}

QString requirePartyId(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!isString(value))
        fail(key, "text");
    if (const PartyIds *ids = object.shared()->partyIds) {
        const auto known = ids->byText.find(stringIn(*value));
        if (known != ids->byText.end())
            return known->second;
    }
    return sharedText(object, key, *value);
}

std::optional<QString> optionalSharedString(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!isString(value))
        fail(key, "text or null");
    return sharedText(object, key, *value);
}

std::optional<qint64> optionalInteger(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (isAbsent(value))
        return std::nullopt;
    const std::optional<Number> number = numberIn(value);
    if (!number || !number->whole)
        fail(key, "a whole number or null");
    return number->integer;
}

qint64 integerOr(const FastObject &object, QLatin1String key, qint64 fallback) {
    return optionalInteger(object, key).value_or(fallback);
}

qint64 requireAmount(const FastObject &object, QLatin1String key, qint64 largest) {
    return requiredAmount(key, amountIn(object.find(key), largest));
}

std::optional<qint64> optionalAmount(const FastObject &object, QLatin1String key, qint64 largest) {
    const auto value = object.find(key);
    if (isAbsent(value))
        return std::nullopt;
    return presentAmount(key, amountIn(value, largest));
}

qint64 amountOr(const FastObject &object, QLatin1String key, qint64 fallback, qint64 largest) {
    return optionalAmount(object, key, largest).value_or(fallback);
}

double requireNumber(const FastObject &object, QLatin1String key) {
    const std::optional<Number> number = numberIn(object.find(key));
    if (!number)
        fail(key, "a number");
    return number->real;
}

double requireQuantity(const FastObject &object, QLatin1String key) {
    return checkedQuantity(key, requireNumber(object, key));
}

bool flagOr(const FastObject &object, QLatin1String key, bool fallback) {
    const auto value = object.find(key);
    if (isAbsent(value))
        return fallback;
    if (value->type() != element_type::BOOL)
        fail(key, "a boolean or null");
    return value->get_bool().value_unsafe();
}

FastObject requireObject(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!value || value->type() != element_type::OBJECT)
        fail(key, "an object");
    return FastObject(value->get_object().value_unsafe(), object.shared());
}

FastArray requireArray(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!value || value->type() != element_type::ARRAY)
        fail(key, "a list");
    return arrayIn(object, *value);
}

FastArray listOrEmpty(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (isAbsent(value))
        return FastArray();
    if (value->type() != element_type::ARRAY)
        fail(key, "a list or null");
    return arrayIn(object, *value);
}

bool holdsText(const FastObject &object, QLatin1String key, QLatin1String text) {
    const auto value = object.find(key);
    if (!isString(value))
        return false;
    const std::string_view held = stringIn(*value);
    return held.size() == std::size_t(text.size()) && std::memcmp(held.data(), text.data(), held.size()) == 0;
}

QString textForm(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (isAbsent(value))
        return QStringLiteral("null");
    switch (value->type()) {
    case element_type::STRING:
        return textOf(stringIn(*value));
    case element_type::BOOL:
        return value->get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    case element_type::ARRAY:
    case element_type::OBJECT: {
        // Rare: Qt's own compact form of the value, read back by Qt.
        const std::string text = simdjson::minify(*value);
        const QByteArray wrapped = "[" + QByteArray::fromStdString(text) + "]";
        const QJsonValue held = QJsonDocument::fromJson(wrapped).array().at(0);
        return QString::fromUtf8(QJsonDocument::fromVariant(held.toVariant()).toJson(QJsonDocument::Compact));
    }
    default:
        break;
    }
    const std::optional<Number> number = numberIn(value);
    if (!number)
        return QStringLiteral("null");
    return number->whole ? QString::number(number->integer)
                         : QString::number(number->real, 'g', QLocale::FloatingPointShortest);
}

namespace {

std::size_t processorCount() {
    static const std::size_t count = std::max(1u, std::thread::hardware_concurrency());
    return count;
}

// A list's element as an object; one that is not an object throws as
// asObject(element, "list element").
FastObject listElement(const element &value, SharedStrings *shared) {
    if (value.type() != element_type::OBJECT)
        throwNotAnObject(QLatin1String("list element"));
    return FastObject(value.get_object().value_unsafe(), shared);
}

}  // namespace

// The decoded elements, as decodeObjects() gives them.
template <typename Item, typename Decode>
std::vector<Item> decodeEachObject(const FastArray &array, Decode decode) {
    std::vector<Item> items;
    if (!array.m_set)
        return items;
    // A list of fewer than twice this many elements is decoded on the
    // calling thread alone.
    constexpr std::size_t elementsPerThread = 1024;
    constexpr std::size_t mostThreads = 4;
    const std::size_t count = array.m_array.size();
    const std::size_t parts = std::min({processorCount(), mostThreads, count / elementsPerThread});
    if (parts < 2) {
        items.reserve(count);
        for (const element value : array.m_array)
            items.push_back(decode(listElement(value, array.m_shared)));
        return items;
    }
    std::vector<element> elements;
    elements.reserve(count);
    for (const element value : array.m_array)
        elements.push_back(value);
    items.resize(elements.size());
    // Each part decodes its own run of elements, with texts shared within
    // the part, and keeps what its first failure threw.
    std::vector<std::exception_ptr> failures(parts);
    auto decodePart = [&](std::size_t part) {
        const std::size_t first = elements.size() * part / parts;
        const std::size_t end = elements.size() * (part + 1) / parts;
        SharedStrings shared;
        shared.partyIds = array.m_shared ? array.m_shared->partyIds : nullptr;
        try {
            for (std::size_t i = first; i < end; ++i)
                items[i] = decode(listElement(elements[i], &shared));
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    std::size_t part = 1;
    try {
        for (; part < parts; ++part)
            helpers.emplace_back(decodePart, part);
    } catch (const std::system_error &) {
        // No thread to be had: the rest is decoded here.
    }
    for (std::size_t rest = part; rest < parts; ++rest)
        decodePart(rest);
    decodePart(0);
    for (std::thread &helper : helpers)
        helper.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return items;
}

namespace {

// Notes the ids of a party list just read, for the transactions read after
// it (see PartyIds).
template <typename Item>
void notePartyIds(const FastArray &array, const std::vector<Item> &items) {
    if constexpr (std::is_same_v<Item, std::shared_ptr<AccountParty>>) {
        PartyIds *ids = array.m_shared ? array.m_shared->addedPartyIds : nullptr;
        if (!ids)
            return;
        ids->byText.reserve(ids->byText.size() + items.size());
        std::size_t i = 0;
        for (const element value : array.m_array) {
            const auto &party = items[i++];
            std::string_view text;
            if (party && value["id"].get_string().get(text) == simdjson::SUCCESS)
                ids->byText.try_emplace(text, party->id);
        }
    }
}

}  // namespace

template <typename Item, typename Decode>
std::vector<Item> decodeObjects(const FastArray &array, Decode decode) {
    std::vector<Item> items = decodeEachObject<Item>(array, decode);
    notePartyIds(array, items);
    return items;
}

namespace {

template <typename Record>
struct DecoderOf;
template <>
struct DecoderOf<User> {
    static auto decode(const FastObject &object) { return records::decodeUser(object); }
};
template <>
struct DecoderOf<Book> {
    static auto decode(const FastObject &object) { return records::decodeBook(object); }
};
template <>
struct DecoderOf<AccountParty> {
    static auto decode(const FastObject &object) { return records::decodeAccountParty(object); }
};
template <>
struct DecoderOf<BookTransaction> {
    static auto decode(const FastObject &object) { return records::decodeBookTransaction(object); }
};
template <>
struct DecoderOf<WarehouseIO> {
    static auto decode(const FastObject &object) { return records::decodeWarehouseIO(object); }
};
template <>
struct DecoderOf<Bank> {
    static auto decode(const FastObject &object) { return records::decodeBank(object); }
};
template <>
struct DecoderOf<Commodity> {
    static auto decode(const FastObject &object) { return records::decodeCommodity(object); }
};
template <>
struct DecoderOf<WareHouse> {
    static auto decode(const FastObject &object) { return records::decodeWareHouse(object); }
};

// Whether the text may hold a number that reads as zero though it is not
// (1e-400, or "0." and 400 zeros before a digit), in any key: Qt's reader
// refuses such a text, and simdjson reads zero. Such a number has an
// exponent ("e-") or a long run of zeros after its point; it is read from
// where it starts (never before the end of the last one read, so each byte
// is read a bounded number of times). A text in a string that looks so
// only sends the document to Qt's reader.
bool mayUnderflow(const char *text, std::size_t size) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto inNumber = [&](char c) { return isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; };
    std::size_t floor = 0;
    // Reads the number around `at`; true when it is tiny.
    const auto tiny = [&](std::size_t at) {
        while (at > floor && inNumber(text[at - 1]))
            --at;
        long long place = 0;  // of the first significant digit, as a power of ten (near enough)
        bool significant = false;
        bool point = false;
        for (; at < size && (isDigit(text[at]) || text[at] == '.' || text[at] == '-'); ++at) {
            point = point || text[at] == '.';
            significant = significant || (text[at] >= '1' && text[at] <= '9');
            place -= !significant && point && text[at] == '0';
        }
        long long exponent = 0;
        bool negative = false;
        if (at < size && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            negative = at < size && text[at] == '-';
            at += at < size && (text[at] == '-' || text[at] == '+');
            for (; at < size && isDigit(text[at]); ++at)
                exponent = std::min(exponent * 10 + (text[at] - '0'), 100'000LL);
        }
        floor = std::max(floor, at);
        return significant && place - (negative ? exponent : -exponent) < -300;
    };
    for (std::size_t at = 0; at < size; ++at) {
        const char *found = static_cast<const char *>(std::memchr(text + at, '-', size - at));
        if (!found)
            break;
        at = std::size_t(found - text);
        if (at > floor && (found[-1] == 'e' || found[-1] == 'E') && tiny(at))
            return true;
    }
    floor = 0;
    for (std::size_t at = 0; at < size; ++at) {
        const char *found = static_cast<const char *>(std::memchr(text + at, '.', size - at));
        if (!found)
            break;
        at = std::size_t(found - text);
        if (at >= floor && size - at > 16 && std::memcmp(found + 1, "0000000000000000", 16) == 0 && tiny(at))
            return true;
    }
    return false;
}

}  // namespace

template <typename Record>
std::optional<std::shared_ptr<Record>> fastDecode(const QByteArray &text) {
    if (mayUnderflow(text.constData(), std::size_t(text.size())))
        return std::nullopt;
    // The parser's buffers are some times as large as the text. Those of a
    // text up to 16 MiB are kept by the thread for its next text (the pool's
    // threads end after a while idle, and their buffers with them); a larger
    // text's go with it.
    constexpr qsizetype keptUpTo = 16 << 20;
    thread_local simdjson::dom::parser keptParser;
    std::optional<simdjson::dom::parser> ownParser;
    simdjson::dom::parser &parser = text.size() <= keptUpTo ? keptParser : ownParser.emplace();
    // A text with room enough after its end (ApiClient keeps some) is read
    // where it lies; another is copied first.
    const bool copy = text.capacity() - text.size() < qsizetype(simdjson::SIMDJSON_PADDING);
    element root;
    const simdjson::error_code parsed = parser.parse(text.constData(), std::size_t(text.size()), copy).get(root);
    if (parsed != simdjson::SUCCESS || root.type() != element_type::OBJECT)
        return std::nullopt;
    PartyIds partyIds;
    SharedStrings shared;
    shared.partyIds = &partyIds;
    shared.addedPartyIds = &partyIds;
    try {
        return DecoderOf<Record>::decode(FastObject(root.get_object().value_unsafe(), &shared));
    } catch (const LeaveToQt &) {
        return std::nullopt;
    }
}

template std::optional<std::shared_ptr<User>> fastDecode<User>(const QByteArray &);
template std::optional<std::shared_ptr<Book>> fastDecode<Book>(const QByteArray &);
template std::optional<std::shared_ptr<AccountParty>> fastDecode<AccountParty>(const QByteArray &);
template std::optional<std::shared_ptr<BookTransaction>> fastDecode<BookTransaction>(const QByteArray &);
template std::optional<std::shared_ptr<WarehouseIO>> fastDecode<WarehouseIO>(const QByteArray &);
template std::optional<std::shared_ptr<Bank>> fastDecode<Bank>(const QByteArray &);
template std::optional<std::shared_ptr<Commodity>> fastDecode<Commodity>(const QByteArray &);
template std::optional<std::shared_ptr<WareHouse>> fastDecode<WareHouse>(const QByteArray &);

}  // namespace json
