#include "core/records/FastJson.h"

#include "core/records/JsonReader.h"
#include "core/records/RecordDecoders.h"

#include <QJsonDocument>
#include <QLocale>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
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

// How the text is read: simdjson finds where each token of the text begins
// (its first stage, on the processor's widest vector unit, chosen when the
// program runs: the library's own choice, whatever the program was built
// for), and checks the text's UTF-8 and that no control character stands
// unescaped in a string. Everything else is read here from those places, as
// the decoders ask for it: no parsed copy of the document is made, a text
// is read from the answer's own bytes when it holds no escape, and the
// elements of a long list are read on a few threads at once.
//
// What Qt's reader would refuse is refused too, wherever it stands in the
// text (in a key that no decoder reads as well): every token is checked
// once, in the object that holds it, or at the end for a list or an object
// that no decoder took.
namespace json {
namespace {

// Thrown when the text is to be read by Qt's reader after all (also when it
// is no JSON at all: Qt's reader then gives its own error).
struct LeaveToQt {};

// Deeper than this, the text is left to Qt's reader (which has a limit of
// its own).
constexpr int deepest = 512;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// What may follow a number or a word (true, false, null) in its token.
bool endsToken(char c) {
    return isSpace(c) || c == ',' || c == '}' || c == ']' || c == ':' || c == '{' || c == '[' || c == '"' ||
           c == '\0';
}

// A list or an object near the top of the document (the user, its lists,
// a book and its lists): where it ends and, for a list, where each of its
// elements begins. Found in one pass before the decode, so that a long list
// is skipped at once and its elements are split among threads.
struct Outline {
    uint32_t end = 0;                // the token that closes it
    std::vector<uint32_t> elements;  // of a list
    // Set where an object's scan skipped it (its tokens unchecked), and
    // where a decoder took it (and read it whole).
    bool skipped = false;
    bool taken = false;
};

// The tokens of the text: where each begins.
struct Document {
    const char *text = nullptr;
    std::size_t size = 0;
    const uint32_t *tokens = nullptr;
    uint32_t count = 0;
    std::unordered_map<uint32_t, Outline> outlines;

    // The first byte of token `i`; a zero byte past the last token.
    char at(uint32_t i) const { return i < count ? text[tokens[i]] : '\0'; }
    const char *begin(uint32_t i) const { return text + tokens[i]; }
    // Where the token after `i` begins (the text's end after the last).
    const char *next(uint32_t i) const { return i + 1 < count ? text + tokens[i + 1] : text + size; }
};

// Lists and objects that open at this depth or above are outlined (the
// root at depth 0), up to this many (one left out is read as any other).
constexpr int outlinedDepth = 3;
constexpr std::size_t mostOutlines = 1 << 16;

// The outlines of the document; throws LeaveToQt when its brackets do not
// pair up or it is not one object.
void outline(Document &document) {
    struct Open {
        uint32_t token;
        bool list;
        Outline *outline;  // none deeper than outlinedDepth
    };
    std::vector<Open> open(std::size_t(deepest) + 1);
    std::size_t depth = 0;  // of the next token: how many lists and objects are open
    // The outline of the innermost open list, when it is outlined: the
    // tokens that follow its '[' or its commas begin its elements.
    Outline *list = nullptr;
    const char *text = document.text;
    const uint32_t *tokens = document.tokens;
    char previous = '\0';
    for (uint32_t i = 0; i < document.count; ++i) {
        const char c = text[tokens[i]];
        if (list && c != ']' && (previous == ',' || previous == '['))
            list->elements.push_back(i);
        previous = c;
        const unsigned bracket = unsigned(c) & 0xDFu;  // '{' and '[' alike, '}' and ']' alike
        if (bracket == 0x5Bu) {
            if ((depth == 0 && i != 0) || depth >= std::size_t(deepest))
                throw LeaveToQt{};
            Outline *entry = depth <= std::size_t(outlinedDepth) && document.outlines.size() < mostOutlines
                                 ? &document.outlines[i]
                                 : nullptr;
            open[depth++] = Open{i, c == '[', entry};
            list = c == '[' ? entry : nullptr;
        } else if (bracket == 0x5Du) {
            if (depth == 0 || open[depth - 1].list != (c == ']'))
                throw LeaveToQt{};
            if (Outline *closed = open[depth - 1].outline)
                closed->end = i;
            --depth;
            list = depth > 0 && open[depth - 1].list ? open[depth - 1].outline : nullptr;
            if (depth == 0 && i + 1 != document.count)
                throw LeaveToQt{};  // text after the document
        }
    }
    if (depth != 0 || document.count == 0 || text[tokens[0]] != '{')
        throw LeaveToQt{};
}

// A string token's text between its quotes, as it stands (escapes and all).
std::string_view rawString(const Document &document, uint32_t i) {
    const char *first = document.begin(i) + 1;
    const char *end = document.next(i);
    while (end > first && isSpace(end[-1]))
        --end;
    if (end <= first || end[-1] != '"')
        throw LeaveToQt{};
    return {first, std::size_t(end - 1 - first)};
}

void appendUtf8(std::string &out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The four hexadecimal digits at `p`.
uint32_t hexAt(const char *p, const char *end) {
    if (end - p < 4)
        throw LeaveToQt{};
    uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
        const char c = p[k];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            throw LeaveToQt{};
        value = value * 16 + digit;
    }
    return value;
}

// The text of a string with escapes, as UTF-8; throws LeaveToQt for a bad
// escape or a lone surrogate.
std::string unescaped(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    const char *p = raw.data();
    const char *end = p + raw.size();
    while (p < end) {
        const char *slash = static_cast<const char *>(std::memchr(p, '\\', std::size_t(end - p)));
        if (!slash) {
            out.append(p, std::size_t(end - p));
            break;
        }
        out.append(p, std::size_t(slash - p));
        p = slash + 1;
        if (p == end)
            throw LeaveToQt{};
        const char c = *p++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            uint32_t code = hexAt(p, end);
            p += 4;
            if (code >= 0xDC00 && code <= 0xDFFF)
                throw LeaveToQt{};
            if (code >= 0xD800 && code <= 0xDBFF) {
                if (end - p < 6 || p[0] != '\\' || p[1] != 'u')
                    throw LeaveToQt{};
                const uint32_t low = hexAt(p + 2, end);
                if (low < 0xDC00 || low > 0xDFFF)
                    throw LeaveToQt{};
                p += 6;
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, code);
            break;
        }
        default:
            throw LeaveToQt{};
        }
    }
    return out;
}

bool hasEscape(std::string_view raw) {
    return std::memchr(raw.data(), '\\', raw.size()) != nullptr;
}

// Checks a string token; a key must hold no escape (such a text is left to
// Qt's reader).
void checkString(const Document &document, uint32_t i) {
    const std::string_view raw = rawString(document, i);
    if (hasEscape(raw))
        (void)unescaped(raw);
}

QString textOf(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The string of a string token.
QString stringAt(const Document &document, uint32_t i) {
    const std::string_view raw = rawString(document, i);
    if (!hasEscape(raw))
        return textOf(raw);
    const std::string text = unescaped(raw);
    return textOf(text);
}

// A JSON number as Qt's reader holds it: whole when its value is a whole
// number that fits in 64 bits (Qt keeps those as integers, "1.0" and "1e2"
// too), else a real number.
struct Number {
    bool whole = false;
    qint64 integer = 0;
    double real = 0;
};

// Reads (and checks) the number token `i`. A number that Qt's reader may
// read otherwise than as its value (one that underflows, such as 1e-400,
// one too large for a real number, an integer of more than 64 bits) throws
// LeaveToQt, as does a real number that reads as zero or is subnormal when
// `read` (it is to be used).
Number numberAt(const Document &document, uint32_t i, bool read) {
    const char *start = document.begin(i);
    const char *p = start;
    const char *end = document.text + document.size;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    if (p == end || !isDigit(*p))
        throw LeaveToQt{};
    const char *digits = p;
    if (*p == '0')
        ++p;
    else
        while (p < end && isDigit(*p))
            ++p;
    const char *integerEnd = p;
    bool significant = false;  // a digit other than zero
    for (const char *q = digits; q < integerEnd; ++q)
        significant = significant || *q != '0';
    bool integral = true;
    if (p < end && *p == '.') {
        ++p;
        integral = false;
        if (p == end || !isDigit(*p))
            throw LeaveToQt{};
        for (; p < end && isDigit(*p); ++p)
            significant = significant || *p != '0';
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        integral = false;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end || !isDigit(*p))
            throw LeaveToQt{};
        while (p < end && isDigit(*p))
            ++p;
    }
    if (p < end && !endsToken(*p))
        throw LeaveToQt{};
    if (integral) {
        const std::size_t count = std::size_t(integerEnd - digits);
        if (count > 20)
            throw LeaveToQt{};
        uint64_t value = 0;
        for (const char *q = digits; q < integerEnd; ++q) {
            const uint64_t digit = uint64_t(*q - '0');
            if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
                throw LeaveToQt{};  // beyond 64 bits
            value = value * 10 + digit;
        }
        constexpr uint64_t largest = uint64_t(std::numeric_limits<qint64>::max());
        if (!negative && value <= largest)
            return Number{true, qint64(value), double(value)};
        if (negative && value <= largest + 1) {
            const qint64 integer = value == largest + 1 ? std::numeric_limits<qint64>::min() : -qint64(value);
            return Number{true, integer, double(integer)};
        }
        if (negative)
            throw LeaveToQt{};
        // Above the largest qint64: a real number for Qt's reader.
        return Number{false, 0, double(value)};
    }
    double real = 0;
    const std::from_chars_result parsed = std::from_chars(start, p, real);
    if (parsed.ec != std::errc() || parsed.ptr != p || !std::isfinite(real))
        throw LeaveToQt{};
    // A number with a digit other than zero that reads as (nearly) zero may
    // be one that Qt's reader refuses.
    if (significant && std::fabs(real) < 1e-300)
        throw LeaveToQt{};
    if (read && !std::isnormal(real))
        throw LeaveToQt{};
    constexpr double twoTo63 = 9223372036854775808.0;
    if (std::trunc(real) == real && real >= -twoTo63 && real < twoTo63)
        return Number{true, qint64(real), real};
    return Number{false, 0, real};
}

void checkWord(const Document &document, uint32_t i) {
    const char *p = document.begin(i);
    const std::size_t room = document.size - document.tokens[i];
    std::string_view word;
    switch (*p) {
    case 't':
        word = "true";
        break;
    case 'f':
        word = "false";
        break;
    default:
        word = "null";
        break;
    }
    if (room < word.size() || std::memcmp(p, word.data(), word.size()) != 0 ||
        (room > word.size() && !endsToken(p[word.size()])))
        throw LeaveToQt{};
}

// Checks the value at token `i`, all of it, and gives the token after it.
uint32_t checkValue(const Document &document, uint32_t i, int depth) {
    switch (document.at(i)) {
    case '{': {
        if (depth >= deepest)
            throw LeaveToQt{};
        uint32_t j = i + 1;
        if (document.at(j) == '}')
            return j + 1;
        for (;;) {
            if (document.at(j) != '"' || document.at(j + 1) != ':')
                throw LeaveToQt{};
            checkString(document, j);
            j = checkValue(document, j + 2, depth + 1);
            const char c = document.at(j);
            if (c == '}')
                return j + 1;
            if (c != ',')
                throw LeaveToQt{};
            ++j;
        }
    }
    case '[': {
        if (depth >= deepest)
            throw LeaveToQt{};
        uint32_t j = i + 1;
        if (document.at(j) == ']')
            return j + 1;
        for (;;) {
            j = checkValue(document, j, depth + 1);
            const char c = document.at(j);
            if (c == ']')
                return j + 1;
            if (c != ',')
                throw LeaveToQt{};
            ++j;
        }
    }
    case '"':
        checkString(document, i);
        return i + 1;
    case 't':
    case 'f':
    case 'n':
        checkWord(document, i);
        return i + 1;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        (void)numberAt(document, i, false);
        return i + 1;
    default:
        throw LeaveToQt{};
    }
}

// The texts of one document that its records share: for each key read so,
// the last text read and its string. Records in a row mostly repeat them (a
// book's id, a payment kind, a unit), and a repeat costs one comparison; a
// key whose texts vary (a party's id) just makes its strings.
//
// The parties' ids are shared further: a transaction names its party by the
// party's own id string (the document's party lists are read before its
// transactions), not by a string of its own.
struct PartyIds {
    // The texts are views into the document's text.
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

}  // namespace

class FastArray {
public:
    FastArray() = default;
    FastArray(const Document *document, uint32_t first, int depth, SharedStrings *shared)
        : m_document(document), m_first(first), m_depth(depth), m_shared(shared), m_set(true) {}

    const Document *m_document = nullptr;
    uint32_t m_first = 0;  // the '[' token
    int m_depth = 0;
    SharedStrings *m_shared = nullptr;
    bool m_set = false;  // an empty array stands for a missing list
};

class FastObject {
public:
    // Reads the object's keys and checks its values (a list or an object
    // near the top is checked where it is read, or at the end). An object
    // that gives a key twice, or a key with an escape, is left to Qt's
    // reader (which keeps the last one).
    FastObject(const Document *document, uint32_t first, int depth, SharedStrings *shared)
        : m_document(document), m_depth(depth), m_shared(shared) {
        if (depth >= deepest)
            throw LeaveToQt{};
        const Document &d = *document;
        uint32_t j = first + 1;
        if (d.at(j) == '}') {
            m_last = j;
            return;
        }
        for (;;) {
            if (d.at(j) != '"' || d.at(j + 1) != ':')
                throw LeaveToQt{};
            const std::string_view key = rawString(d, j);
            if (hasEscape(key))
                throw LeaveToQt{};
            const uint32_t value = j + 2;
            add(key, value);
            j = valueEnd(value);
            const char c = d.at(j);
            if (c == '}') {
                m_last = j;
                return;
            }
            if (c != ',')
                throw LeaveToQt{};
            ++j;
        }
    }

    // The value of the key (its token); none when the object has no such key.
    std::optional<uint32_t> find(QLatin1String key) const {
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

    const Document &document() const { return *m_document; }
    int depth() const { return m_depth; }
    SharedStrings *shared() const { return m_shared; }
    // The token that closes the object.
    uint32_t last() const { return m_last; }

private:
    // The token after the value at `i`: a list or an object that is
    // outlined is skipped (and checked where it is read), another checked.
    uint32_t valueEnd(uint32_t i) {
        const Document &d = *m_document;
        const char c = d.at(i);
        if (c == '{' || c == '[') {
            if (m_depth < outlinedDepth) {
                const auto found = d.outlines.find(i);
                if (found != d.outlines.end()) {
                    // Only this object's reader touches the outline.
                    const_cast<Outline &>(found->second).skipped = true;
                    return found->second.end + 1;
                }
            }
            return checkValue(d, i, m_depth + 1);
        }
        return checkValue(d, i, m_depth + 1);
    }

    struct Field {
        std::string_view key;
        uint32_t value;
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
    void add(std::string_view key, uint32_t value) {
        // Each key is compared with those before it: an object of more keys
        // than a record has (a hostile text) is left to Qt's reader.
        if (m_count >= mostFields)
            throw LeaveToQt{};
        const Signature signature = signatureOf(key);
        for (std::size_t i = 0; i < m_count; ++i)
            if (signatureAt(i) == signature && fieldAt(i).key == key)
                throw LeaveToQt{};
        if (m_count < inlineFields) {
            m_signatures[m_count] = signature;
            m_inline[m_count] = Field{key, value};
        } else {
            m_moreSignatures.push_back(signature);
            m_more.push_back(Field{key, value});
        }
        ++m_count;
    }

    // A record has a dozen keys or so: they are kept in place.
    static constexpr std::size_t inlineFields = 24;
    static constexpr std::size_t mostFields = 64;
    const Document *m_document;
    int m_depth;
    SharedStrings *m_shared;
    uint32_t m_last = 0;
    std::array<Signature, inlineFields> m_signatures;
    std::array<Field, inlineFields> m_inline;
    std::size_t m_count = 0;
    std::vector<Signature> m_moreSignatures;
    std::vector<Field> m_more;
};

namespace {

[[noreturn]] void fail(QLatin1String key, const char *expected) {
    throwKeyError(key, expected);
}

char kindOf(const FastObject &object, uint32_t value) {
    return object.document().at(value);
}

bool isAbsent(const FastObject &object, const std::optional<uint32_t> &value) {
    return !value || kindOf(object, *value) == 'n';
}

bool isString(const FastObject &object, const std::optional<uint32_t> &value) {
    return value && kindOf(object, *value) == '"';
}

std::optional<Number> numberIn(const FastObject &object, const std::optional<uint32_t> &value) {
    if (!value)
        return std::nullopt;
    const char c = kindOf(object, *value);
    if (c != '-' && !isDigit(c))
        return std::nullopt;
    return numberAt(object.document(), *value, true);
}

// As amountIn() of JsonReader.cpp.
std::optional<qint64> amountIn(const FastObject &object, const std::optional<uint32_t> &value, qint64 largest) {
    const std::optional<Number> number = numberIn(object, value);
    if (!number)
        return std::nullopt;
    return amountWithin(number->whole, number->integer, number->real, largest);
}

QString sharedText(const FastObject &object, QLatin1String key, uint32_t value) {
    const std::string_view text = rawString(object.document(), value);
    if (hasEscape(text))
        return stringAt(object.document(), value);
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

// Notes that a decoder took the list or object at `value` (it is read, and
// checked, whole).
void take(const FastObject &object, uint32_t value) {
    if (object.depth() >= outlinedDepth)
        return;
    const Document &document = object.document();
    const auto found = document.outlines.find(value);
    if (found != document.outlines.end())
        const_cast<Outline &>(found->second).taken = true;
}

FastArray arrayIn(const FastObject &object, uint32_t value) {
    take(object, value);
    return FastArray(&object.document(), value, object.depth() + 1, object.shared());
}

}  // namespace

QString requireString(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!isString(object, value))
        fail(key, "text");
    return stringAt(object.document(), *value);
}

std::optional<QDateTime> requireDateTime(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!isString(object, value))
        fail(key, "text");
    const std::string_view raw = rawString(object.document(), *value);
    // The server's own form is read from the bytes; any other as text.
    if (!hasEscape(raw))
        if (std::optional<QDateTime> date = parseServerDateTime(raw))
            return date;
    return parseIsoDateTime(stringAt(object.document(), *value));
}

std::optional<QString> optionalString(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (isAbsent(object, value))
        return std::nullopt;
    if (!isString(object, value))
        fail(key, "text or null");
    return stringAt(object.document(), *value);
}

QString stringOr(const FastObject &object, QLatin1String key, const QString &fallback) {
    return optionalString(object, key).value_or(fallback);
}

QString requireSharedString(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!isString(object, value))
        fail(key, "text");
    return sharedText(object, key, *value);
}

QString requirePartyId(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!isString(object, value))
        fail(key, "text");
    if (const PartyIds *ids = object.shared()->partyIds) {
        const auto known = ids->byText.find(rawString(object.document(), *value));
        if (known != ids->byText.end())
            return known->second;
    }
    return sharedText(object, key, *value);
}

std::optional<QString> optionalSharedString(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (isAbsent(object, value))
        return std::nullopt;
    if (!isString(object, value))
        fail(key, "text or null");
    return sharedText(object, key, *value);
}

std::optional<qint64> optionalInteger(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (isAbsent(object, value))
        return std::nullopt;
    const std::optional<Number> number = numberIn(object, value);
    if (!number || !number->whole)
        fail(key, "a whole number or null");
    return number->integer;
}

qint64 integerOr(const FastObject &object, QLatin1String key, qint64 fallback) {
    return optionalInteger(object, key).value_or(fallback);
}

qint64 requireAmount(const FastObject &object, QLatin1String key, qint64 largest) {
    return requiredAmount(key, amountIn(object, object.find(key), largest));
}

std::optional<qint64> optionalAmount(const FastObject &object, QLatin1String key, qint64 largest) {
    const auto value = object.find(key);
    if (isAbsent(object, value))
        return std::nullopt;
    return presentAmount(key, amountIn(object, value, largest));
}

qint64 amountOr(const FastObject &object, QLatin1String key, qint64 fallback, qint64 largest) {
    return optionalAmount(object, key, largest).value_or(fallback);
}

double requireNumber(const FastObject &object, QLatin1String key) {
    const std::optional<Number> number = numberIn(object, object.find(key));
    if (!number)
        fail(key, "a number");
    return number->real;
}

double requireQuantity(const FastObject &object, QLatin1String key) {
    return checkedQuantity(key, requireNumber(object, key));
}

bool flagOr(const FastObject &object, QLatin1String key, bool fallback) {
    const auto value = object.find(key);
    if (isAbsent(object, value))
        return fallback;
    const char c = kindOf(object, *value);
    if (c != 't' && c != 'f')
        fail(key, "a boolean or null");
    return c == 't';
}

FastObject requireObject(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!value || kindOf(object, *value) != '{')
        fail(key, "an object");
    take(object, *value);
    return FastObject(&object.document(), *value, object.depth() + 1, object.shared());
}

FastArray requireArray(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (!value || kindOf(object, *value) != '[')
        fail(key, "a list");
    return arrayIn(object, *value);
}

FastArray listOrEmpty(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (isAbsent(object, value))
        return FastArray();
    if (kindOf(object, *value) != '[')
        fail(key, "a list or null");
    return arrayIn(object, *value);
}

bool holdsText(const FastObject &object, QLatin1String key, QLatin1String text) {
    const auto value = object.find(key);
    if (!isString(object, value))
        return false;
    const std::string_view raw = rawString(object.document(), *value);
    if (hasEscape(raw)) {
        const std::string held = unescaped(raw);
        return held == std::string_view(text.data(), std::size_t(text.size()));
    }
    return raw.size() == std::size_t(text.size()) && std::memcmp(raw.data(), text.data(), raw.size()) == 0;
}

QString textForm(const FastObject &object, QLatin1String key) {
    const auto value = object.find(key);
    if (isAbsent(object, value))
        return QStringLiteral("null");
    const Document &document = object.document();
    switch (kindOf(object, *value)) {
    case '"':
        return stringAt(document, *value);
    case 't':
        return QStringLiteral("true");
    case 'f':
        return QStringLiteral("false");
    case '[':
    case '{': {
        // Rare: Qt's own compact form of the value, read back by Qt.
        take(object, *value);
        const uint32_t after = checkValue(document, *value, object.depth() + 1);
        const char *first = document.begin(*value);
        const char *last = document.begin(after - 1);
        const QByteArray wrapped = "[" + QByteArray(first, qsizetype(last - first + 1)) + "]";
        const QJsonValue held = QJsonDocument::fromJson(wrapped).array().at(0);
        return QString::fromUtf8(QJsonDocument::fromVariant(held.toVariant()).toJson(QJsonDocument::Compact));
    }
    default:
        break;
    }
    const std::optional<Number> number = numberIn(object, value);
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
FastObject listElement(const FastArray &array, uint32_t element, SharedStrings *shared) {
    if (array.m_document->at(element) != '{')
        throwNotAnObject(QLatin1String("list element"));
    return FastObject(array.m_document, element, array.m_depth + 1, shared);
}

// The outline of an outlined list, or none.
const Outline *outlineOf(const FastArray &array) {
    if (array.m_depth > outlinedDepth)
        return nullptr;
    const auto found = array.m_document->outlines.find(array.m_first);
    return found == array.m_document->outlines.end() ? nullptr : &found->second;
}

// The token after an element that ended at `last`: a ',' and the next
// element, or the list's ']'.
void checkAfterElement(const Document &document, uint32_t last, const Outline &list, std::size_t index) {
    const uint32_t after = last + 1;
    if (index + 1 < list.elements.size()) {
        if (document.at(after) != ',' || after + 1 != list.elements[index + 1])
            throw LeaveToQt{};
    } else if (after != list.end) {
        throw LeaveToQt{};
    }
}

}  // namespace

// The decoded elements, as decodeObjects() gives them.
template <typename Item, typename Decode>
std::vector<Item> decodeEachObject(const FastArray &array, Decode decode) {
    std::vector<Item> items;
    if (!array.m_set)
        return items;
    const Document &document = *array.m_document;
    const Outline *list = outlineOf(array);
    if (!list) {
        // A short list deep in the document: read in order.
        uint32_t j = array.m_first + 1;
        if (document.at(j) == ']')
            return items;
        for (;;) {
            const FastObject element = listElement(array, j, array.m_shared);
            items.push_back(decode(element));
            const uint32_t after = element.last() + 1;
            const char c = document.at(after);
            if (c == ']')
                return items;
            if (c != ',')
                throw LeaveToQt{};
            j = after + 1;
        }
    }
    // A list of fewer than twice this many elements is decoded on the
    // calling thread alone. More threads than this decode a long list
    // little faster, and each fills huge pages of an arena of its own (the
    // program's peak of memory).
    // A list of a few large elements (books of thousands of transactions)
    // is split too, by its tokens.
    constexpr std::size_t elementsPerThread = 1024;
    constexpr std::size_t tokensPerThread = 64 * 1024;
    constexpr std::size_t mostThreads = 4;
    const std::vector<uint32_t> &elements = list->elements;
    const std::size_t count = elements.size();
    if (count == 0 && list->end != array.m_first + 1)
        throw LeaveToQt{};
    const std::size_t tokens = list->end - array.m_first;
    const std::size_t parts = std::min({processorCount(), mostThreads, count,
                                        std::max(count / elementsPerThread, tokens / tokensPerThread)});
    if (parts < 2) {
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const FastObject element = listElement(array, elements[i], array.m_shared);
            items.push_back(decode(element));
            checkAfterElement(document, element.last(), *list, i);
        }
        return items;
    }
    items.resize(count);
    // Each part decodes its own run of elements, with texts shared within
    // the part, and keeps what its first failure threw.
    std::vector<std::exception_ptr> failures(parts);
    auto decodePart = [&](std::size_t part) {
        const std::size_t first = count * part / parts;
        const std::size_t end = count * (part + 1) / parts;
        SharedStrings shared;
        shared.partyIds = array.m_shared ? array.m_shared->partyIds : nullptr;
        // Books read at once each note their parties' ids for their own
        // transactions (a book's transactions name its own parties).
        PartyIds bookPartyIds;
        if constexpr (std::is_same_v<Item, std::shared_ptr<Book>>) {
            if (array.m_shared && array.m_shared->addedPartyIds) {
                shared.partyIds = &bookPartyIds;
                shared.addedPartyIds = &bookPartyIds;
            }
        }
        try {
            for (std::size_t i = first; i < end; ++i) {
                const FastObject element = listElement(array, elements[i], &shared);
                items[i] = decode(element);
                checkAfterElement(document, element.last(), *list, i);
            }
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
        if (!ids || items.empty())
            return;
        const Document &document = *array.m_document;
        ids->byText.reserve(ids->byText.size() + items.size());
        SharedStrings unused;
        // The elements were read whole: each is an object.
        std::size_t i = 0;
        auto note = [&](uint32_t element) {
            const FastObject party(&document, element, array.m_depth + 1, &unused);
            const auto &record = items[i++];
            const std::optional<uint32_t> id = party.find(QLatin1String("id"));
            if (record && id && document.at(*id) == '"') {
                const std::string_view text = rawString(document, *id);
                if (!hasEscape(text))
                    ids->byText.try_emplace(text, record->id);
            }
            return party.last();
        };
        if (const Outline *list = outlineOf(array)) {
            for (const uint32_t element : list->elements)
                note(element);
            return;
        }
        uint32_t j = array.m_first + 1;
        while (i < items.size())
            j = note(j) + 2;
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

// The tokens that simdjson found, and where their list ends.
class Tokens : public simdjson::ondemand::json_iterator {
public:
    explicit Tokens(simdjson::ondemand::json_iterator &&tokens) : json_iterator(std::move(tokens)) {}
    const uint32_t *first() const { return position(); }
    uint32_t count() const { return uint32_t(end_position() - position()); }
};

// Checks the lists and objects that no decoder took (their tokens were not
// read).
void checkSkipped(const Document &document) {
    for (const auto &[first, entry] : document.outlines)
        if (entry.skipped && !entry.taken)
            (void)checkValue(document, first, 1);
}

}  // namespace

template <typename Record>
std::optional<std::shared_ptr<Record>> fastDecode(const QByteArray &text) {
    // The parser's buffers are some times as large as the text. Those of a
    // text up to 16 MiB are kept by the thread for its next text (the pool's
    // threads end after a while idle, and their buffers with them); a larger
    // text's go with it.
    constexpr qsizetype keptUpTo = 16 << 20;
    thread_local simdjson::ondemand::parser keptParser;
    std::optional<simdjson::ondemand::parser> ownParser;
    simdjson::ondemand::parser &parser = text.size() <= keptUpTo ? keptParser : ownParser.emplace();
    // A text with room enough after its end (ApiClient keeps some) is read
    // where it lies; another is copied first.
    std::optional<simdjson::padded_string> copy;
    simdjson::padded_string_view view;
    if (text.capacity() - text.size() >= qsizetype(simdjson::SIMDJSON_PADDING))
        view = simdjson::padded_string_view(text.constData(), std::size_t(text.size()), std::size_t(text.capacity()));
    else
        view = copy.emplace(text.constData(), std::size_t(text.size()));
    simdjson::ondemand::json_iterator found;
    if (parser.iterate_raw(view).get(found) != simdjson::SUCCESS)
        return std::nullopt;
    const Tokens tokens(std::move(found));
    Document document;
    document.text = view.data();
    document.size = view.size();
    document.tokens = tokens.first();
    document.count = tokens.count();
    try {
        outline(document);
    } catch (const LeaveToQt &) {
        return std::nullopt;
    }
    PartyIds partyIds;
    SharedStrings shared;
    shared.partyIds = &partyIds;
    shared.addedPartyIds = &partyIds;
    try {
        std::shared_ptr<Record> record = DecoderOf<Record>::decode(FastObject(&document, 0, 0, &shared));
        checkSkipped(document);
        return record;
    } catch (const LeaveToQt &) {
        return std::nullopt;
    } catch (const DecodeError &) {
        // Qt's reader refuses a text that is no JSON before any decoder
        // reads it.
        try {
            if (checkValue(document, 0, 0) != document.count)
                return std::nullopt;
        } catch (const LeaveToQt &) {
            return std::nullopt;
        }
        throw;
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
