#include "core/records/FastJson.h"

#include "core/records/JsonReader.h"
#include "core/records/RecordDecoders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QHashFunctions>
#include <QLocale>
#include <QStringDecoder>

#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// How the text is read: simdjson's on-demand reader (its public API) walks
// the text once, in order. Each object a decoder reads is read whole when it
// is met: its keys, and every plain value (text, number, flag, null) read and
// checked by simdjson, so a decoder then asks for its keys in any order. A
// list or an object inside it is read where a decoder asks for it (the
// object is gone through again up to it); one that no decoder asks for is
// read and checked through when the object is done with. So every value of
// the text is read once and checked, whether a decoder wants it or not. A
// book's transactions, the bulk of a large text, are read in pieces side by
// side (decodeAside()).
namespace json {

namespace ondemand = simdjson::ondemand;

namespace {

// Thrown when the text is to be read by Qt's reader after all (also when it
// is no JSON at all: Qt's reader then gives its own error).
struct LeaveToQt {};

// Deeper than this, the text is left to Qt's reader (which has a limit of
// its own).
constexpr int deepest = 512;

// The value of a simdjson result; any error leaves the text to Qt's reader.
template <typename T, typename Result>
T got(Result &&result) {
    T value{};
    if (std::forward<Result>(result).get(value) != simdjson::SUCCESS)
        throw LeaveToQt{};
    return value;
}

// A JSON number as Qt's reader holds it: whole when its value is a whole
// number that fits in 64 bits (Qt keeps those as integers, "1.0" and "1e2"
// too), else a real number.
struct Number {
    bool whole;
    qint64 integer;
    double real;
    // A real number that reads as zero or below the normal range: a decoder
    // that reads it leaves the text to Qt's reader.
    bool nearZero;
};

bool hasSignificantDigit(std::string_view token) {
    for (const char c : token) {
        if (c == 'e' || c == 'E')
            return false;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

// Reads (and checks) a number. One that Qt's reader may read otherwise than
// as its value (one that underflows, such as 1e-400, an integer beyond 64
// bits, one too large for a real number) leaves the text to Qt's reader.
Number readNumber(ondemand::value &value) {
    const std::string_view token = value.raw_json_token();
    const ondemand::number number = got<ondemand::number>(value.get_number());
    switch (number.get_number_type()) {
    case ondemand::number_type::signed_integer: {
        const qint64 integer = number.get_int64();
        return Number{true, integer, double(integer), false};
    }
    case ondemand::number_type::unsigned_integer:
        // Above the largest qint64: a real number for Qt's reader.
        return Number{false, 0, double(number.get_uint64()), false};
    case ondemand::number_type::floating_point_number:
        break;
    }
    const double real = number.get_double();
    if (!std::isfinite(real) || token.find_first_of(".eE") == std::string_view::npos)
        throw LeaveToQt{};
    // A number with a digit other than zero that reads as (nearly) zero may
    // be one that Qt's reader refuses.
    if (std::fabs(real) < 1e-300 && hasSignificantDigit(token))
        throw LeaveToQt{};
    Number read{false, 0, real, !std::isnormal(real)};
    constexpr double twoTo63 = 9223372036854775808.0;
    if (std::trunc(real) == real && real >= -twoTo63 && real < twoTo63) {
        read.whole = true;
        read.integer = qint64(real);
    }
    return read;
}

// Reads and checks a value whole, of whatever kind (a list or an object
// that no decoder reads).
void checkValue(ondemand::value value, int depth) {
    if (depth >= deepest)
        throw LeaveToQt{};
    switch (got<ondemand::json_type>(value.type())) {
    case ondemand::json_type::array:
        for (auto element : got<ondemand::array>(value.get_array()))
            checkValue(got<ondemand::value>(std::move(element)), depth + 1);
        return;
    case ondemand::json_type::object:
        for (auto member : got<ondemand::object>(value.get_object())) {
            ondemand::field field = got<ondemand::field>(std::move(member));
            (void)got<std::string_view>(field.unescaped_key());
            checkValue(field.value(), depth + 1);
        }
        return;
    case ondemand::json_type::string:
        (void)got<std::string_view>(value.get_string());
        return;
    case ondemand::json_type::number:
        (void)readNumber(value);
        return;
    case ondemand::json_type::boolean:
        (void)got<bool>(value.get_bool());
        return;
    case ondemand::json_type::null:
        if (!got<bool>(value.is_null()))
            throw LeaveToQt{};
        return;
    }
    throw LeaveToQt{};
}

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A text as Qt's reader reads it, from its text as read
// (escapes undone) and its raw bytes after the opening quote: Qt's reader
// drops one byte-order mark that begins a text written without escapes,
// and keeps it in one with an escape (or written as one).
bool startsWithByteOrderMark(std::string_view text) {
    return text.substr(0, byteOrderMark.size()) == byteOrderMark;
}

std::string_view asQtReads(std::string_view text, const char *raw) {
    if (!startsWithByteOrderMark(text))
        return text;
    for (const char *p = raw; *p != '"'; ++p)
        if (*p == '\\')
            return text;
    return text.substr(byteOrderMark.size());
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A text value as Qt's reader reads it. One written without escapes is its
// own bytes in the document (simdjson's first stage has checked every byte
// of the document: whole UTF-8, no control character); only one with an
// escape is undone, by simdjson, into the parser's room for texts.
std::string_view textIn(ondemand::value &value) {
    // The quoted text and the blanks after it.
    std::string_view token = value.raw_json_token();
    while (!token.empty() && isBlank(token.back()))
        token.remove_suffix(1);
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        const std::string_view inner = token.substr(1, token.size() - 2);
        if (inner.find('\\') == std::string_view::npos)
            return startsWithByteOrderMark(inner) ? inner.substr(byteOrderMark.size()) : inner;
    }
    std::string_view text = got<std::string_view>(value.get_string());
    if (startsWithByteOrderMark(text))
        text = asQtReads(text, value.raw_json_token().data() + 1);
    return text;
}

// A key, likewise (Qt's reader keeps a byte-order mark that begins a key).
std::string_view keyIn(ondemand::field &field) {
    const char *raw = field.key().raw();
    const char *end = raw;
    while (*end != '"' && *end != '\\')
        ++end;
    if (*end == '"')
        return std::string_view(raw, std::size_t(end - raw));
    return got<std::string_view>(field.unescaped_key());
}

// The string of a text as read (asQtReads()). (QString::fromUtf8() would
// drop a byte-order mark that begins it.)
QString textOf(std::string_view text) {
    if (startsWithByteOrderMark(text)) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder(QByteArrayView(text.data(), qsizetype(text.size())));
    }
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The ids of the parties read so far, by their text in the document: a flat
// table (open addressing, its size a power of two at least twice the
// count), each text's hash kept beside it.
class PartyIds {
public:
    const QString *find(std::string_view text) const {
        if (m_slots.empty())
            return nullptr;
        const std::size_t hash = hashOf(text);
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (!slot.used)
                return nullptr;
            if (slot.hash == hash && slot.text == text)
                return &slot.id;
        }
    }

    // A later party of the same id takes the text's place.
    void set(std::string_view text, const QString &id) {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        const std::size_t hash = hashOf(text);
        std::size_t i = hash & m_mask;
        while (m_slots[i].used && !(m_slots[i].hash == hash && m_slots[i].text == text))
            i = (i + 1) & m_mask;
        Slot &slot = m_slots[i];
        if (!slot.used)
            ++m_count;
        slot = Slot{hash, text, id, true};
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::string_view text;
        QString id;
        bool used = false;
    };

    static std::size_t hashOf(std::string_view text) {
        return qHashBits(text.data(), text.size(), 0);
    }

    void grow() {
        const std::size_t size = std::max<std::size_t>(64, m_slots.size() * 2);
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
        m_mask = m_slots.size() - 1;
        m_count = 0;
        for (Slot &slot : old)
            if (slot.used)
                set(slot.text, slot.id);
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};

// The texts of one document that its records share: for each key read so,
// the last text read and its string. Records in a row mostly repeat them (a
// book's id, a payment kind, a unit), and a repeat costs one comparison; a
// key whose texts vary (a party's id) just makes its strings.
//
// The parties' ids are shared further: a transaction names its party by the
// party's own id string (the document's party lists are read before its
// transactions), not by a string of its own.
struct Reader {
    struct Last {
        const char *key = nullptr;
        std::string_view text;
        QString string;
    };
    std::array<Last, 16> lasts;
    // The texts are views into the document (or the parser's texts, kept
    // for the document).
    PartyIds partyIds;
    // A reader of a piece of a list, read aside: the ids of the document's
    // reader (read, not written, while the pieces are read).
    const PartyIds *documentPartyIds = nullptr;
    const PartyIds &knownPartyIds() const { return documentPartyIds ? *documentPartyIds : partyIds; }
    // The end of the document's room after its text.
    const char *textEnd = nullptr;
    // Set when a list or an object that no decoder read fails its check
    // (found as an object is done with, where nothing may be thrown).
    bool leaveToQt = false;
};

enum class Kind : quint8 { text, number, flag, null, list, object };

}  // namespace

class FastArray {
public:
    FastArray() = default;
    FastArray(Reader *reader, ondemand::array array, int depth)
        : m_reader(reader), m_array(array), m_depth(depth), m_set(true) {}

    Reader *m_reader = nullptr;
    mutable ondemand::array m_array;
    int m_depth = 0;
    bool m_set = false;  // an empty array stands for a missing list
};

class FastObject {
public:
    // (Without default values: the object's room for them is not filled
    // beforehand; each is made whole, as `Field{}`, before it is set.)
    struct Field {
        std::string_view key;
        std::uint64_t signature;
        std::string_view text;  // of a text, as read (escapes undone)
        Number number;
        Kind kind;
        bool flag;
        // A list or an object that a decoder read (it was read whole).
        mutable bool taken;
    };

    // Reads the object's keys and plain values. An object that gives a key
    // twice is left to Qt's reader (which keeps the last one).
    FastObject(Reader *reader, ondemand::object object, int depth)
        : m_reader(reader), m_object(object), m_depth(depth), m_exceptions(std::uncaught_exceptions()) {
        if (depth >= deepest)
            throw LeaveToQt{};
        for (auto member : m_object) {
            ondemand::field field = got<ondemand::field>(std::move(member));
            Field read{};
            // (Qt's reader finds a key by its bytes: one that begins with a
            // byte-order mark keeps it.)
            read.key = keyIn(field);
            read.signature = signatureOf(read.key);
            ondemand::value value = field.value();
            switch (got<ondemand::json_type>(value.type())) {
            case ondemand::json_type::string:
                read.kind = Kind::text;
                read.text = textIn(value);
                break;
            case ondemand::json_type::number:
                read.kind = Kind::number;
                read.number = readNumber(value);
                break;
            case ondemand::json_type::boolean:
                read.kind = Kind::flag;
                read.flag = got<bool>(value.get_bool());
                break;
            case ondemand::json_type::null:
                if (!got<bool>(value.is_null()))
                    throw LeaveToQt{};
                read.kind = Kind::null;
                break;
            case ondemand::json_type::array:
                read.kind = Kind::list;
                m_containers = true;
                break;
            case ondemand::json_type::object:
                read.kind = Kind::object;
                m_containers = true;
                break;
            default:
                throw LeaveToQt{};
            }
            add(read);
        }
    }

    FastObject(const FastObject &) = delete;
    FastObject &operator=(const FastObject &) = delete;

    // Checks the lists and objects of the object that no decoder read
    // (unless an exception is on its way: then the text is read again).
    ~FastObject() {
        if (!m_containers || std::uncaught_exceptions() != m_exceptions || m_reader->leaveToQt)
            return;
        try {
            bool untaken = false;
            for (std::size_t i = 0; i < m_count; ++i)
                untaken = untaken || (isContainer(fieldAt(i)) && !fieldAt(i).taken);
            if (!untaken)
                return;
            (void)got<bool>(m_object.reset());
            std::size_t i = 0;
            for (auto member : m_object) {
                ondemand::field field = got<ondemand::field>(std::move(member));
                const Field &read = fieldAt(i++);
                if (isContainer(read) && !read.taken)
                    checkValue(field.value(), m_depth + 1);
            }
        } catch (const LeaveToQt &) {
            m_reader->leaveToQt = true;
        }
    }

    // The field of the key; none when the object has no such key.
    const Field *find(QLatin1String key) const {
        const std::string_view wanted(key.data(), std::size_t(key.size()));
        const std::uint64_t signature = signatureOf(wanted);
        // A key of up to seven bytes is its signature; a longer one is
        // compared in full where the signature matches.
        const bool whole = wanted.size() <= signatureBytes;
        for (std::size_t i = 0; i < m_count; ++i) {
            const Field &field = fieldAt(i);
            if (field.signature == signature && (whole || field.key == wanted))
                return &field;
        }
        return nullptr;
    }

    // The list or object of a field, to be read: the object is gone through
    // again up to it.
    ondemand::value valueOf(const Field &wanted) const {
        // After a failed check the reader is spent.
        if (m_reader->leaveToQt)
            throw LeaveToQt{};
        (void)got<bool>(m_object.reset());
        const Field *target = &wanted;
        std::size_t i = 0;
        for (auto member : m_object) {
            ondemand::field field = got<ondemand::field>(std::move(member));
            if (&fieldAt(i++) == target) {
                wanted.taken = true;
                return field.value();
            }
        }
        throw LeaveToQt{};
    }

    Reader *reader() const { return m_reader; }
    int depth() const { return m_depth; }

private:
    static bool isContainer(const Field &field) { return field.kind == Kind::list || field.kind == Kind::object; }

    // A key's length and its first seven bytes, in one word: most keys
    // differ there, and the lookups compare words, not texts.
    static constexpr std::size_t signatureBytes = 7;
    static std::uint64_t signatureOf(std::string_view key) {
        std::uint64_t bytes = 0;
        if (!key.empty())
            std::memcpy(&bytes, key.data(), std::min(key.size(), signatureBytes));
        return bytes | (std::uint64_t(std::min<std::size_t>(key.size(), 0xFF)) << 56);
    }

    const Field &fieldAt(std::size_t i) const { return i < inlineFields ? m_inline[i] : m_more[i - inlineFields]; }

    void add(const Field &field) {
        // Each key is compared with those before it: an object of more keys
        // than a record has (a hostile text) is left to Qt's reader.
        if (m_count >= mostFields)
            throw LeaveToQt{};
        for (std::size_t i = 0; i < m_count; ++i) {
            const Field &before = fieldAt(i);
            if (before.signature == field.signature && before.key == field.key)
                throw LeaveToQt{};
        }
        if (m_count < inlineFields)
            m_inline[m_count] = field;
        else
            m_more.push_back(field);
        ++m_count;
    }

    // A record has a dozen keys or so: they are kept in place.
    static constexpr std::size_t inlineFields = 24;
    static constexpr std::size_t mostFields = 64;
    Reader *m_reader;
    mutable ondemand::object m_object;
    int m_depth;
    int m_exceptions;
    bool m_containers = false;
    std::size_t m_count = 0;
    std::array<Field, inlineFields> m_inline;
    std::vector<Field> m_more;
};

namespace {

using Field = FastObject::Field;

[[noreturn]] void fail(QLatin1String key, const char *expected) {
    throwKeyError(key, expected);
}

bool isAbsent(const Field *field) {
    return !field || field->kind == Kind::null;
}

bool isText(const Field *field) {
    return field && field->kind == Kind::text;
}

// The number of a field, as read; none when it holds no number. One that
// reads as (nearly) zero from a real number leaves the text to Qt's reader.
const Number *numberIn(const Field *field) {
    if (!field || field->kind != Kind::number)
        return nullptr;
    if (field->number.nearZero)
        throw LeaveToQt{};
    return &field->number;
}

// As amountIn() of JsonReader.cpp.
std::optional<qint64> amountIn(const Field *field, qint64 largest) {
    const Number *number = numberIn(field);
    if (!number)
        return std::nullopt;
    return amountWithin(number->whole, number->integer, number->real, largest);
}

QString sharedText(const FastObject &object, QLatin1String key, std::string_view text) {
    for (Reader::Last &last : object.reader()->lasts) {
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

FastArray arrayIn(const FastObject &object, const Field &field) {
    ondemand::value value = object.valueOf(field);
    return FastArray(object.reader(), got<ondemand::array>(value.get_array()), object.depth() + 1);
}

}  // namespace

QString requireString(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (!isText(field))
        fail(key, "text");
    return textOf(field->text);
}

std::optional<QDateTime> requireDateTime(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (!isText(field))
        fail(key, "text");
    // The server's own form is read from the bytes; any other as text.
    if (std::optional<QDateTime> date = parseServerDateTime(field->text))
        return date;
    return parseIsoDateTime(textOf(field->text));
}

std::optional<QString> optionalString(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (isAbsent(field))
        return std::nullopt;
    if (!isText(field))
        fail(key, "text or null");
    return textOf(field->text);
}

QString stringOr(const FastObject &object, QLatin1String key, const QString &fallback) {
    return optionalString(object, key).value_or(fallback);
}

QString requireSharedString(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (!isText(field))
        fail(key, "text");
    return sharedText(object, key, field->text);
}

QString requirePartyId(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (!isText(field))
        fail(key, "text");
    if (const QString *known = object.reader()->knownPartyIds().find(field->text))
        return *known;
    return sharedText(object, key, field->text);
}

std::optional<QString> optionalSharedString(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (isAbsent(field))
        return std::nullopt;
    if (!isText(field))
        fail(key, "text or null");
    return sharedText(object, key, field->text);
}

std::optional<qint64> optionalInteger(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (isAbsent(field))
        return std::nullopt;
    const Number *number = numberIn(field);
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
    const Field *field = object.find(key);
    if (isAbsent(field))
        return std::nullopt;
    return presentAmount(key, amountIn(field, largest));
}

qint64 amountOr(const FastObject &object, QLatin1String key, qint64 fallback, qint64 largest) {
    return optionalAmount(object, key, largest).value_or(fallback);
}

double requireNumber(const FastObject &object, QLatin1String key) {
    const Number *number = numberIn(object.find(key));
    if (!number)
        fail(key, "a number");
    return number->real;
}

double requireQuantity(const FastObject &object, QLatin1String key) {
    return checkedQuantity(key, requireNumber(object, key));
}

bool flagOr(const FastObject &object, QLatin1String key, bool fallback) {
    const Field *field = object.find(key);
    if (isAbsent(field))
        return fallback;
    if (field->kind != Kind::flag)
        fail(key, "a boolean or null");
    return field->flag;
}

FastObject requireObject(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (!field || field->kind != Kind::object)
        fail(key, "an object");
    ondemand::value value = object.valueOf(*field);
    return FastObject(object.reader(), got<ondemand::object>(value.get_object()), object.depth() + 1);
}

FastArray requireArray(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (!field || field->kind != Kind::list)
        fail(key, "a list");
    return arrayIn(object, *field);
}

FastArray listOrEmpty(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (isAbsent(field))
        return FastArray();
    if (field->kind != Kind::list)
        fail(key, "a list or null");
    return arrayIn(object, *field);
}

bool holdsText(const FastObject &object, QLatin1String key, QLatin1String text) {
    const Field *field = object.find(key);
    return isText(field) && field->text == std::string_view(text.data(), std::size_t(text.size()));
}

QString textForm(const FastObject &object, QLatin1String key) {
    const Field *field = object.find(key);
    if (isAbsent(field))
        return QStringLiteral("null");
    switch (field->kind) {
    case Kind::text:
        return textOf(field->text);
    case Kind::flag:
        return field->flag ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::list:
    case Kind::object: {
        // Rare: Qt's own compact form of the value, read back by Qt (once
        // simdjson has read and checked it whole).
        checkValue(object.valueOf(*field), object.depth() + 1);
        ondemand::value value = object.valueOf(*field);
        const std::string_view raw = field->kind == Kind::list
                                         ? got<std::string_view>(got<ondemand::array>(value.get_array()).raw_json())
                                         : got<std::string_view>(got<ondemand::object>(value.get_object()).raw_json());
        const QByteArray wrapped = "[" + QByteArray(raw.data(), qsizetype(raw.size())) + "]";
        const QJsonValue held = QJsonDocument::fromJson(wrapped).array().at(0);
        return QString::fromUtf8(QJsonDocument::fromVariant(held.toVariant()).toJson(QJsonDocument::Compact));
    }
    case Kind::number:
    case Kind::null:
        break;
    }
    const Number *number = numberIn(field);
    return number->whole ? QString::number(number->integer)
                         : QString::number(number->real, 'g', QLocale::FloatingPointShortest);
}

namespace {

// The decoded elements of the array, in order, read here, one after the
// other.
template <typename Item, typename Decode>
std::vector<Item> decodeInOrder(const FastArray &array, Decode decode) {
    std::vector<Item> items;
    if (!array.m_set)
        return items;
    if (array.m_depth >= deepest)
        throw LeaveToQt{};
    for (auto element : array.m_array) {
        ondemand::value value = got<ondemand::value>(std::move(element));
        if (got<ondemand::json_type>(value.type()) != ondemand::json_type::object)
            throwNotAnObject(QLatin1String("list element"));
        {
            const FastObject object(array.m_reader, got<ondemand::object>(value.get_object()), array.m_depth + 1);
            items.push_back(decode(object));
            // A party list read: its ids are noted for the transactions read
            // after it (a later book's parties before an earlier one's).
            if constexpr (std::is_same_v<Item, std::shared_ptr<AccountParty>>) {
                const Field *id = object.find(QLatin1String("id"));
                if (items.back() && isText(id))
                    array.m_reader->partyIds.set(id->text, items.back()->id);
            }
        }
        // The element's check failed as it was done with: the reader is
        // spent.
        if (array.m_reader->leaveToQt)
            throw LeaveToQt{};
    }
    return items;
}

// A list of many records (a book's transactions) is read in pieces side by
// side. The document's reader goes through the list once, from element to
// element, noting where each begins and ends (simdjson skips an element by
// its structure, without reading its values). The elements are then cut
// into pieces of consecutive elements; the pieces are read side by side,
// on threads of their own and here, each element where it lies, as a text
// of its own, by the piece's own reader. Each element is read and checked
// as in decodeInOrder(), and the records come in the list's order; the
// first element that fails (an error, or a text left to Qt's reader) ends
// the list as in order.
constexpr std::size_t smallestPiece = 64 << 10;
constexpr std::size_t largestPiece = 1 << 20;
constexpr int mostReaders = 8;

struct Piece {
    std::size_t first = 0;  // elements [first, end)
    std::size_t end = 0;
};

template <typename Item, typename Decode>
std::vector<Item> decodePiece(const std::vector<std::string_view> &elements, Piece piece, int depth,
                              const PartyIds &partyIds, const char *textEnd, Decode &decode) {
    // (A piece's elements are small: the thread keeps its parser for the
    // next one.)
    thread_local ondemand::parser parser;
    Reader reader;
    reader.documentPartyIds = &partyIds;
    std::vector<Item> items;
    items.reserve(piece.end - piece.first);
    for (std::size_t i = piece.first; i < piece.end; ++i) {
        // Each element is read where it lies, as a text of its own: the
        // document's bytes after it (and its room after its end) are its
        // room.
        const std::string_view element = elements[i];
        const simdjson::padded_string_view view(element.data(), element.size(),
                                                std::size_t(textEnd - element.data()));
        ondemand::document document;
        if (parser.iterate(view).get(document) != simdjson::SUCCESS)
            throw LeaveToQt{};
        {
            const FastObject object(&reader, got<ondemand::object>(document.get_object()), depth + 1);
            const char *after = nullptr;
            if (document.current_location().get(after) == simdjson::SUCCESS)
                throw LeaveToQt{};
            items.push_back(decode(object));
        }
        if (reader.leaveToQt)
            throw LeaveToQt{};
    }
    return items;
}

// The threads that read pieces beside the one that reads the text.
QThreadPool &readerPool() {
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, mostReaders) - 1);
        return made;
    }();
    return *pool;
}

template <typename Item, typename Decode>
std::vector<Item> decodeAside(const FastArray &array, Decode decode) {
    std::vector<Item> items;
    if (!array.m_set)
        return items;
    if (array.m_depth >= deepest)
        throw LeaveToQt{};
    std::vector<std::string_view> elements;
    bool notAnObject = false;
    for (auto element : array.m_array) {
        ondemand::value value = got<ondemand::value>(std::move(element));
        if (got<ondemand::json_type>(value.type()) != ondemand::json_type::object) {
            notAnObject = true;
            break;
        }
        elements.push_back(got<std::string_view>(got<ondemand::object>(value.get_object()).raw_json()));
    }
    std::vector<Piece> pieces;
    if (!elements.empty()) {
        const std::size_t bytes =
            std::size_t(elements.back().data() + elements.back().size() - elements.front().data());
        const int cores = std::clamp(QThread::idealThreadCount(), 1, mostReaders);
        const std::size_t pieceBytes = std::clamp(bytes / std::size_t(4 * cores), smallestPiece, largestPiece);
        Piece piece;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const std::size_t sofar = std::size_t(elements[i].data() + elements[i].size() -
                                                  elements[piece.first].data());
            if (sofar >= pieceBytes || i + 1 == elements.size()) {
                piece.end = i + 1;
                pieces.push_back(piece);
                piece.first = i + 1;
            }
        }
    }
    const PartyIds &partyIds = array.m_reader->knownPartyIds();
    std::vector<std::vector<Item>> read(pieces.size());
    std::vector<std::exception_ptr> failed(pieces.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < pieces.size(); i = next++) {
            try {
                read[i] = decodePiece<Item>(elements, pieces[i], array.m_depth, partyIds, array.m_reader->textEnd,
                                            decode);
            } catch (...) {
                failed[i] = std::current_exception();
            }
        }
    };
    {
        // The readers' threads stay a while between texts (with their
        // parsers and their memory), so a list read soon after another
        // starts none.
        QThreadPool &pool = readerPool();
        const int helpers = std::min(pool.maxThreadCount(), int(pieces.size()) - 1);
        std::atomic<int> running{0};
        QMutex doneMutex;
        QWaitCondition done;
        for (int i = 0; i < helpers; ++i) {
            running.fetch_add(1);
            pool.start([&] {
                work();
                const QMutexLocker lock(&doneMutex);
                if (running.fetch_sub(1) == 1)
                    done.wakeAll();
            });
        }
        work();
        const QMutexLocker lock(&doneMutex);
        while (running.load() != 0)
            done.wait(&doneMutex);
    }
    // The first failure in the list's order is the list's (each piece stops
    // at its own first), as when the elements are read in order.
    for (const std::exception_ptr &error : failed)
        if (error)
            std::rethrow_exception(error);
    if (notAnObject)
        throwNotAnObject(QLatin1String("list element"));
    std::size_t count = 0;
    for (const auto &part : read)
        count += part.size();
    items.reserve(count);
    for (auto &part : read)
        std::move(part.begin(), part.end(), std::back_inserter(items));
    return items;
}

}  // namespace

template <typename Item, typename Decode>
std::vector<Item> decodeObjects(const FastArray &array, Decode decode) {
    // A book's transactions: many, and each read on its own.
    if constexpr (std::is_same_v<Item, std::shared_ptr<BookTransaction>>)
        return decodeAside<Item>(array, decode);
    else
        return decodeInOrder<Item>(array, decode);
}

namespace {

// Reads the document again, whole: true when simdjson reads it all (then so
// does Qt's reader).
bool readsWhole(ondemand::document &document) {
    try {
        document.rewind();
        if (got<ondemand::json_type>(document.type()) == ondemand::json_type::array) {
            for (auto element : got<ondemand::array>(document.get_array()))
                checkValue(got<ondemand::value>(std::move(element)), 1);
        } else {
            for (auto member : got<ondemand::object>(document.get_object())) {
                ondemand::field field = got<ondemand::field>(std::move(member));
                (void)got<std::string_view>(field.unescaped_key());
                checkValue(field.value(), 1);
            }
        }
        const char *after = nullptr;
        return document.current_location().get(after) != simdjson::SUCCESS;
    } catch (const LeaveToQt &) {
        return false;
    }
}

// The value that `read` makes of the text's document (with its reader);
// nothing when the text is left to Qt's reader.
template <typename Value, typename Read>
std::optional<Value> readText(const QByteArray &text, Read read) {
    // The parser's buffers are some times as large as the text. Those of a
    // text up to 64 MiB (a user record of 100,000 transactions is some 45)
    // are kept by the thread for its next text (the pool's threads end after
    // a while idle, and their buffers with them); a larger text's go with
    // it.
    constexpr qsizetype keptUpTo = 64 << 20;
    thread_local ondemand::parser keptParser;
    std::optional<ondemand::parser> ownParser;
    ondemand::parser &parser = text.size() <= keptUpTo ? keptParser : ownParser.emplace();
    // A text with room enough after its end (ApiClient keeps some) is read
    // where it lies; another is copied first.
    std::optional<simdjson::padded_string> copy;
    simdjson::padded_string_view view;
    if (text.capacity() - text.size() >= qsizetype(simdjson::SIMDJSON_PADDING))
        view = simdjson::padded_string_view(text.constData(), std::size_t(text.size()), std::size_t(text.capacity()));
    else
        view = copy.emplace(text.constData(), std::size_t(text.size()));
    ondemand::document document;
    if (parser.iterate(view).get(document) != simdjson::SUCCESS)
        return std::nullopt;
    Reader reader;
    reader.textEnd = view.data() + view.capacity();
    try {
        std::optional<Value> value = read(reader, document);
        if (reader.leaveToQt)
            return std::nullopt;
        return value;
    } catch (const LeaveToQt &) {
        return std::nullopt;
    } catch (...) {
        // Qt's reader refuses a text that is no JSON before any decoder
        // reads it.
        if (reader.leaveToQt || !readsWhole(document))
            return std::nullopt;
        throw;
    }
}

// True when nothing follows the document's value.
bool endsThere(ondemand::document &document) {
    const char *after = nullptr;
    return document.current_location().get(after) != simdjson::SUCCESS;
}

template <typename Record>
std::optional<std::vector<std::shared_ptr<Record>>> decodeListText(const QByteArray &text) {
    using Records = std::vector<std::shared_ptr<Record>>;
    return readText<Records>(text, [](Reader &reader, ondemand::document &document) -> std::optional<Records> {
        const FastArray list(&reader, got<ondemand::array>(document.get_array()), 0);
        Records records = decodeObjects<std::shared_ptr<Record>>(list, [](const FastObject &object) {
            if constexpr (std::is_same_v<Record, BookTransaction>)
                return records::decodeBookTransaction(object);
            else if constexpr (std::is_same_v<Record, AccountParty>)
                return records::decodeAccountParty(object);
            else if constexpr (std::is_same_v<Record, WarehouseIO>)
                return records::decodeWarehouseIO(object);
            else
                return records::decodeBank(object);
        });
        if (!endsThere(document))
            return std::nullopt;
        return records;
    });
}

}  // namespace

template <>
std::optional<std::shared_ptr<User>> fastDecode<User>(const QByteArray &text) {
    using UserPointer = std::shared_ptr<User>;
    return readText<UserPointer>(text, [](Reader &reader, ondemand::document &document) -> std::optional<UserPointer> {
        const FastObject root(&reader, got<ondemand::object>(document.get_object()), 0);
        // Nothing may follow the object.
        if (!endsThere(document))
            return std::nullopt;
        return records::decodeUser(root);
    });
}

template <>
std::optional<std::vector<std::shared_ptr<BookTransaction>>> fastDecodeList<BookTransaction>(const QByteArray &text) {
    return decodeListText<BookTransaction>(text);
}

template <>
std::optional<std::vector<std::shared_ptr<AccountParty>>> fastDecodeList<AccountParty>(const QByteArray &text) {
    return decodeListText<AccountParty>(text);
}

template <>
std::optional<std::vector<std::shared_ptr<WarehouseIO>>> fastDecodeList<WarehouseIO>(const QByteArray &text) {
    return decodeListText<WarehouseIO>(text);
}

template <>
std::optional<std::vector<std::shared_ptr<Bank>>> fastDecodeList<Bank>(const QByteArray &text) {
    return decodeListText<Bank>(text);
}

}  // namespace json
