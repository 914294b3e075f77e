#include "platform/SmsBackupSource.h"

#include "core/BackgroundWork.h"
#include "core/storage/Preferences.h"
#include "platform/PickedFile.h"

#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

namespace {

const QString backupFileKey = QStringLiteral("smsBackupFile");

// The piece read at once; a requested stop is seen between pieces.
constexpr qsizetype readPiece = 1024 * 1024;

// The id of a message from the UTF-8 of its sender, date and body.
qint64 idOf(QByteArrayView sender, QByteArrayView date, QByteArrayView body);

class NotABackup : public std::runtime_error {
public:
    NotABackup() : std::runtime_error("not an SMS backup") {}
};

class DeclarationRefused : public std::runtime_error {
public:
    DeclarationRefused() : std::runtime_error("the SMS backup has a DTD or another declaration") {}
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::optional<DeviceSmsKind> kindOf(QStringView type) {
    if (type == u"1")
        return DeviceSmsKind::inbox;
    if (type == u"2")
        return DeviceSmsKind::sent;
    if (type == u"3")
        return DeviceSmsKind::draft;
    return std::nullopt;
}

bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The character of the reference that starts at text[at] ('&'), with `at`
// moved past its ';': one of the five predefined entities or a character
// reference (not yet checked to be a character). None for anything else.
std::optional<char32_t> reference(QByteArrayView text, qsizetype &at) {
    // "&#x0000010FFFF;" is long enough for any reference worth reading.
    const qsizetype limit = std::min(text.size(), at + 32);
    qsizetype end = at + 1;
    while (end < limit && text[end] != ';')
        ++end;
    if (end >= limit)
        return std::nullopt;
    const QByteArrayView name = text.sliced(at + 1, end - at - 1);
    at = end + 1;
    if (name == "lt")
        return U'<';
    if (name == "gt")
        return U'>';
    if (name == "amp")
        return U'&';
    if (name == "quot")
        return U'"';
    if (name == "apos")
        return U'\'';
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    const bool hex = name[1] == 'x';
    const QByteArrayView digits = name.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return std::nullopt;
    char32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    return value;
}

bool needsCare(char c) {
    return c == '&' || c == '<' || static_cast<unsigned char>(c) < 0x20;
}

// Walks an attribute value as XML reads it: `plain` gets runs of bytes as
// written (white space as one ' '), `character` each referenced character
// (a surrogate pair written as two references makes one). False when a
// reference is not one, a referenced character is not allowed in XML, or a
// '<' or a control character stands in the value.
template <typename Plain, typename Character>
bool walkValue(QByteArrayView raw, Plain plain, Character character) {
    qsizetype at = 0;
    while (at < raw.size()) {
        qsizetype end = at;
        while (end < raw.size() && !needsCare(raw[end]))
            ++end;
        if (end > at)
            plain(raw.sliced(at, end - at));
        at = end;
        if (at >= raw.size())
            break;
        const char c = raw[at];
        if (c == '&') {
            std::optional<char32_t> code = reference(raw, at);
            if (!code)
                return false;
            if (*code >= 0xD800 && *code <= 0xDBFF) {
                // A high surrogate: the low one must follow at once.
                std::optional<char32_t> low;
                if (at < raw.size() && raw[at] == '&')
                    low = reference(raw, at);
                if (!low || *low < 0xDC00 || *low > 0xDFFF)
                    return false;
                code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
            }
            if (!isXmlChar(*code))
                return false;
            character(*code);
            continue;
        }
        if (c == '\t' || c == '\n' || c == '\r') {
            // A line end written as CR LF is one space.
            at += c == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n' ? 2 : 1;
            plain(QByteArrayView(" "));
            continue;
        }
        return false;  // '<' or a control character
    }
    return true;
}

void appendUtf8(QByteArray &out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// An attribute value as text, and as UTF-8 (the bytes its message's id is
// made of): a view of the value as written, or of `storage` (whose bytes
// stay where they are when the value is moved).
struct DecodedValue {
    QString text;
    QByteArray storage;
    QByteArrayView utf8;
};

// The value read as walkValue says, its bytes decoded by `decoder` (UTF-8
// unless a declaration names another encoding). None when it does not read
// whole.
// `scratch` is room to decode into, kept from value to value.
std::optional<DecodedValue> decodeValue(QByteArrayView raw, QStringDecoder &decoder, bool utf8,
                                        std::vector<QChar> &scratch) {
    DecodedValue value;
    if (utf8) {
        // The common case, a value without references or white space to
        // change, is decoded as it stands.
        qsizetype plainEnd = 0;
        while (plainEnd < raw.size() && !needsCare(raw[plainEnd]))
            ++plainEnd;
        if (plainEnd == raw.size()) {
            value.utf8 = raw;
        } else {
            value.storage.reserve(raw.size());
            if (!walkValue(
                    raw, [&value](QByteArrayView run) { value.storage.append(run); },
                    [&value](char32_t c) { appendUtf8(value.storage, c); }))
                return std::nullopt;
            value.utf8 = value.storage;
        }
        // Decoded into the scratch room, then copied into a string of its
        // exact length: a message is kept for long.
        scratch.resize(size_t(decoder.requiredSpace(value.utf8.size())));
        decoder.resetState();
        const QChar *end = decoder.appendToBuffer(scratch.data(), value.utf8);
        if (decoder.hasError())
            return std::nullopt;
        value.text = QString(scratch.data(), end - scratch.data());
    } else {
        QByteArray run;
        bool decoded = true;
        auto flush = [&] {
            if (run.isEmpty())
                return;
            decoder.resetState();
            value.text += QString(decoder.decode(run));
            decoded = decoded && !decoder.hasError();
            run.clear();
        };
        if (!walkValue(
                raw, [&run](QByteArrayView bytes) { run.append(bytes); },
                [&](char32_t c) {
                    flush();
                    value.text += QString::fromUcs4(&c, 1);
                }))
            return std::nullopt;
        flush();
        if (!decoded)
            return std::nullopt;
        value.text.squeeze();
        value.storage = value.text.toUtf8();
        value.utf8 = value.storage;
    }
    for (const QChar c : std::as_const(value.text))
        if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF || c.unicode() == 0)
            return std::nullopt;
    return value;
}

// The attributes of an <sms> element that the program reads, as written.
struct SmsAttributes {
    std::optional<QByteArrayView> address;
    std::optional<QByteArrayView> date;
    std::optional<QByteArrayView> type;
    std::optional<QByteArrayView> body;
};

// Whether `c` may stand in an attribute's name (at its start when `first`),
// as XML allows: of the ASCII characters, letters, digits, '_', ':', '-'
// and '.'; any byte of a longer UTF-8 sequence.
bool isNameByte(char c, bool first) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' || byte == ':')
        return true;
    return !first && ((byte >= '0' && byte <= '9') || byte == '-' || byte == '.');
}

// Splits what follows the element's name into attributes. False for a
// malformed list (a name with a character a name cannot hold, too), a
// wanted attribute written twice, or more attributes than the bound.
bool splitAttributes(QByteArrayView tag, SmsAttributes &wanted) {
    const qsizetype size = tag.size();
    qsizetype at = 0;
    int count = 0;
    for (;;) {
        const qsizetype before = at;
        while (at < size && isSpace(tag[at]))
            ++at;
        if (at >= size)
            return true;
        if (at == before)
            return false;  // attributes are parted by white space
        const qsizetype nameStart = at;
        while (at < size && isNameByte(tag[at], at == nameStart))
            ++at;
        const QByteArrayView name = tag.sliced(nameStart, at - nameStart);
        while (at < size && isSpace(tag[at]))
            ++at;
        if (name.isEmpty() || at >= size || tag[at] != '=')
            return false;
        ++at;
        while (at < size && isSpace(tag[at]))
            ++at;
        if (at >= size || (tag[at] != '"' && tag[at] != '\''))
            return false;
        const char quote = tag[at++];
        const void *close = std::memchr(tag.data() + at, quote, size_t(size - at));
        if (!close)
            return false;
        const qsizetype valueEnd = static_cast<const char *>(close) - tag.data();
        const QByteArrayView value = tag.sliced(at, valueEnd - at);
        at = valueEnd + 1;
        if (++count > maximumSmsAttributes)
            return false;
        std::optional<QByteArrayView> *slot = name == "address" ? &wanted.address
                                              : name == "date"  ? &wanted.date
                                              : name == "type"  ? &wanted.type
                                              : name == "body"  ? &wanted.body
                                                                : nullptr;
        if (slot) {
            if (*slot)
                return false;
            *slot = value;
        }
    }
}

// The encoding a declaration names, when it is one other than UTF-8 or
// UTF-16 (which the byte order mark tells); empty otherwise.
QByteArray declaredEncoding(QByteArrayView declaration) {
    const qsizetype key = QByteArray(declaration.data(), declaration.size()).indexOf("encoding");
    if (key < 0)
        return {};
    qsizetype at = key + 8;
    while (at < declaration.size() && isSpace(declaration[at]))
        ++at;
    if (at >= declaration.size() || declaration[at] != '=')
        return {};
    ++at;
    while (at < declaration.size() && isSpace(declaration[at]))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    const char quote = declaration[at++];
    qsizetype end = at;
    while (end < declaration.size() && declaration[end] != quote)
        ++end;
    const QByteArray name = QByteArray(declaration.data() + at, end - at).trimmed().toLower();
    if (name.isEmpty() || name == "utf-8" || name == "utf8" || name.startsWith("utf-16") || name.startsWith("utf-32") ||
        name.startsWith("ucs"))
        return {};
    return name;
}

// Reads <sms> elements (each what follows its name) into messages: one
// decoder per thread.
class MessageDecoder {
public:
    // `encoding` is empty for UTF-8.
    explicit MessageDecoder(const QByteArray &encoding)
        : m_decoder(encoding.isEmpty() ? QStringDecoder(QStringDecoder::Utf8, valueFlags)
                                       : QStringDecoder(encoding.constData(), valueFlags)),
          m_utf8(encoding.isEmpty()) {}

    // Values keep a byte order mark they start with, as text.
    static constexpr QStringDecoder::Flags valueFlags =
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

    void read(QByteArrayView tag, bool empty, SmsBackupContents &into);

private:
    QStringDecoder m_decoder;
    bool m_utf8 = true;
    std::vector<QChar> m_scratch;
};

void MessageDecoder::read(QByteArrayView tag, bool empty, SmsBackupContents &into) {
    if (empty)
        tag.chop(1);  // the '/' of "<sms …/>"
    SmsAttributes attributes;
    if (!splitAttributes(tag, attributes)) {
        ++into.unreadCount;
        return;
    }
    // A message without a type cannot be told from one the program reads
    // (its fields written as elements inside it, say): counted, not read.
    if (!attributes.type) {
        ++into.unreadCount;
        return;
    }
    // A message of a kind the program does not read is left out, readable
    // or not.
    const std::optional<DecodedValue> type = decodeValue(*attributes.type, m_decoder, m_utf8, m_scratch);
    if (!type) {
        ++into.unreadCount;
        return;
    }
    const std::optional<DeviceSmsKind> kind = kindOf(type->text);
    if (!kind)
        return;
    std::optional<DecodedValue> sender;
    std::optional<DecodedValue> body;
    std::optional<DecodedValue> date = DecodedValue();
    if (attributes.address)
        sender = decodeValue(*attributes.address, m_decoder, m_utf8, m_scratch);
    if (attributes.body)
        body = decodeValue(*attributes.body, m_decoder, m_utf8, m_scratch);
    if (attributes.date)
        date = decodeValue(*attributes.date, m_decoder, m_utf8, m_scratch);
    if ((attributes.address && !sender) || (attributes.body && !body) || !date) {
        ++into.unreadCount;
        return;
    }
    BackupSms message;
    message.kind = *kind;
    bool dateReads = false;
    const qint64 when = date->text.toLongLong(&dateReads);
    if (dateReads)
        message.date = when;
    message.sms.id = idOf(sender ? QByteArrayView(sender->utf8) : QByteArrayView(), date->utf8,
                          body ? QByteArrayView(body->utf8) : QByteArrayView());
    if (sender)
        message.sms.sender = std::move(sender->text);
    if (body)
        message.sms.body = std::move(body->text);
    into.messages.append(std::move(message));
}

// <sms> elements found by the scanner, not yet decoded: their tags one after
// another, with where each ends and whether it was written "<sms …/>".
struct TagBatch {
    QByteArray bytes;
    std::vector<std::pair<qsizetype, bool>> ends;
};

SmsBackupContents decodeBatch(const TagBatch &batch, const QByteArray &encoding) {
    SmsBackupContents decoded;
    if (batch.ends.empty())
        return decoded;
    MessageDecoder decoder(encoding);
    decoded.messages.reserve(qsizetype(batch.ends.size()));
    qsizetype start = 0;
    for (const auto &[end, empty] : batch.ends) {
        decoder.read(QByteArrayView(batch.bytes).sliced(start, end - start), empty, decoded);
        start = end;
    }
    return decoded;
}

// The backup read piece by piece, each byte looked at a bounded number of
// times. Only the root <smses> and the <sms> elements inside it are read;
// any other element is skipped over without keeping it. The messages found
// are decoded aside, in batches on a few threads of their own while the
// scanner reads on, and kept in the file's order.
class BackupScanner {
public:
    void feed(QByteArrayView bytes);
    SmsBackupContents finish();
    bool isDone() const { return m_mode == Mode::done; }

private:
    enum class Mode { text, open, name, tag, endTag, comment, cdata, stray, instruction, done };
    enum class Kind { root, sms, other };

    void startTag();
    void endOfTag(bool empty);
    void readMessage(bool empty);
    void decodeAside();
    void collectDecoded(size_t kept);
    void append(SmsBackupContents decoded);
    void keepTagBytes(const char *data, qsizetype size);
    void openMarkup();
    void strayMarkup(char next);
    void endPending(bool whole);
    bool skipPastEnd(const char *data, qsizetype size, qsizetype &at, char closer);

    Mode m_mode = Mode::text;
    qint64 m_offset = 0;  // bytes fed before the current piece
    bool m_rootNamed = false;
    bool m_rootOpened = false;
    QByteArray m_head;    // "!…" after '<', until a comment or CDATA section is told
    // Inside what is left of a broken element, up to the next message's
    // start: markup there is part of the damage, not of the document.
    bool m_broken = false;
    // An <sms …> tag that holds content: read once its first markup shows
    // that no text follows the tag (a '>' between attributes leaves the
    // rest of them as text).
    bool m_pending = false;
    bool m_firstChildSeen = false;
    QByteArray m_firstChild;  // the name of the root's first element
    bool m_sawSms = false;
    QByteArray m_name;    // the element name, its first bytes
    bool m_nameLong = false;
    Kind m_kind = Kind::other;
    char m_quote = 0;     // inside a quoted value of a tag
    char m_lastOutside = 0;
    QByteArray m_tag;     // an <sms> tag after its name
    bool m_tagTooLarge = false;
    int m_closers = 0;    // comment or CDATA: its closing '-' or ']' just seen
    bool m_question = false;  // instruction: '?' just seen
    bool m_declaration = false;  // the instruction opens the document: collect it
    QByteArray m_instruction;
    QByteArray m_encoding;  // as the declaration names it; empty for UTF-8
    // A batch is decoded aside when it holds this many messages or bytes,
    // with this many batches at most being decoded at once.
    static constexpr qsizetype batchMessages = 2048;
    static constexpr qsizetype batchBytes = 4 * 1024 * 1024;
    static constexpr size_t maximumDecoding = 6;
    TagBatch m_batch;
    std::deque<std::future<SmsBackupContents>> m_decoding;
    SmsBackupContents m_contents;
};

// Skips a comment ("-->") or a CDATA section ("]]>") whose closing
// character is `closer`, across pieces; true once past its end.
bool BackupScanner::skipPastEnd(const char *data, qsizetype size, qsizetype &at, char closer) {
    for (; at < size; ++at) {
        const char c = data[at];
        if (c == '>' && m_closers >= 2) {
            ++at;
            return true;
        }
        m_closers = c == closer ? m_closers + 1 : 0;
    }
    return false;
}

void BackupScanner::feed(QByteArrayView bytes) {
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size && m_mode != Mode::done) {
        switch (m_mode) {
        case Mode::text: {
            const void *found = std::memchr(data + at, '<', size_t(size - at));
            const qsizetype end = found ? static_cast<const char *>(found) - data : size;
            if (!m_rootOpened || m_pending) {
                // Only white space stands outside the root, or between a
                // message's tag and what it holds.
                for (qsizetype index = at; index < end; ++index) {
                    if (isSpace(data[index]))
                        continue;
                    if (!m_rootOpened)
                        throw NotABackup();
                    endPending(false);
                    break;
                }
            }
            at = end;
            if (found) {
                if (m_pending)
                    endPending(true);
                ++at;
                openMarkup();
            }
            break;
        }
        case Mode::open: {
            const char c = data[at];
            if (m_head.isEmpty()) {
                if (c == '?' && m_broken) {
                    ++at;
                    strayMarkup(0);
                } else if (c == '?') {
                    m_mode = Mode::instruction;
                    m_question = false;
                    m_declaration = m_offset + at == 1;
                    m_instruction.clear();
                    ++at;
                } else if (c == '/') {
                    m_mode = Mode::endTag;
                    m_name.clear();
                    ++at;
                } else if (c == '!') {
                    m_head = "!";
                    ++at;
                } else {
                    m_mode = Mode::name;
                    m_name.clear();
                    m_nameLong = false;
                }
                break;
            }
            // "<!": a comment or a CDATA section; a declaration (a DTD, an
            // entity) is refused before it is read; anything else is a
            // broken element, skipped.
            if (c == '<' || c == '>') {
                strayMarkup(c);
                ++at;
                break;
            }
            m_head += c;
            ++at;
            static constexpr QByteArrayView declarations[] = {"!DOCTYPE", "!ENTITY", "!ELEMENT", "!ATTLIST",
                                                              "!NOTATION"};
            if (m_broken && (m_head == "!--" || m_head == "![CDATA[")) {
                // Not closed where the damage leaves it: skipped as a stray "<!".
                strayMarkup(0);
            } else if (m_head == "!--") {
                m_mode = Mode::comment;
                m_closers = 0;
            } else if (m_head == "![CDATA[") {
                m_mode = Mode::cdata;
                m_closers = 0;
            } else if (std::find(std::begin(declarations), std::end(declarations), QByteArrayView(m_head)) !=
                       std::end(declarations)) {
                throw DeclarationRefused();
            } else if (!QByteArrayView("!--").startsWith(m_head) && !QByteArrayView("![CDATA[").startsWith(m_head) &&
                       std::none_of(std::begin(declarations), std::end(declarations),
                                    [this](QByteArrayView name) { return name.startsWith(m_head); })) {
                strayMarkup(0);
            }
            break;
        }
        case Mode::name: {
            while (at < size) {
                const char c = data[at];
                if (isSpace(c) || c == '/' || c == '>' || c == '<')
                    break;
                if (m_name.size() < 16)
                    m_name += c;
                else
                    m_nameLong = true;
                ++at;
            }
            if (at < size)
                startTag();
            break;
        }
        case Mode::tag: {
            const qsizetype start = at;
            while (at < size) {
                if (m_quote) {
                    // A '<' cannot stand in a value: it ends a value whose
                    // closing quote is missing, and the element with it.
                    const void *close = std::memchr(data + at, m_quote, size_t(size - at));
                    const qsizetype valueEnd = close ? static_cast<const char *>(close) - data : size;
                    if (const void *open = std::memchr(data + at, '<', size_t(valueEnd - at))) {
                        at = static_cast<const char *>(open) - data;
                        break;
                    }
                    if (!close) {
                        at = size;
                        break;
                    }
                    at = static_cast<const char *>(close) - data + 1;
                    m_lastOutside = m_quote;
                    m_quote = 0;
                    continue;
                }
                const char c = data[at];
                if (c == '>' || c == '<')
                    break;
                if (c == '"' || c == '\'')
                    m_quote = c;
                m_lastOutside = c;
                ++at;
            }
            if (m_kind == Kind::sms)
                keepTagBytes(data + start, at - start);
            if (at >= size)
                break;
            if (data[at] == '<') {
                // A tag broken off by the next one: read on from there.
                if (m_kind == Kind::root)
                    throw NotABackup();
                if (m_kind == Kind::sms)
                    ++m_contents.unreadCount;
                m_broken = true;
                openMarkup();
                ++at;
                break;
            }
            ++at;
            endOfTag(m_lastOutside == '/');
            break;
        }
        case Mode::endTag: {
            while (at < size && data[at] != '>' && data[at] != '<') {
                if (m_name.size() < 16 && !isSpace(data[at]))
                    m_name += data[at];
                ++at;
            }
            if (at >= size)
                break;
            if (!m_rootOpened)
                throw NotABackup();
            if (data[at] == '<') {
                // An end tag broken off by the next markup: read on from there.
                ++at;
                m_broken = true;
                openMarkup();
                break;
            }
            ++at;
            // Only the root's end ends the reading: a stray end tag inside
            // it loses nothing that follows, nor does the root's end tag
            // written inside a broken message.
            m_mode = m_name == "smses" && !m_broken ? Mode::done : Mode::text;
            break;
        }
        case Mode::comment:
            if (skipPastEnd(data, size, at, '-'))
                m_mode = Mode::text;
            break;
        case Mode::cdata:
            if (skipPastEnd(data, size, at, ']'))
                m_mode = Mode::text;
            break;
        case Mode::stray: {
            while (at < size && data[at] != '>' && data[at] != '<')
                ++at;
            if (at < size)
                strayMarkup(data[at++]);
            break;
        }
        case Mode::instruction:
            for (; at < size; ++at) {
                const char c = data[at];
                if (c == '>' && m_question) {
                    ++at;
                    m_mode = Mode::text;
                    if (m_declaration && m_instruction.startsWith("xml")) {
                        const QByteArray encoding = declaredEncoding(m_instruction);
                        if (!encoding.isEmpty()) {
                            if (!QStringDecoder(encoding.constData(), MessageDecoder::valueFlags).isValid())
                                throw NotABackup();
                            m_encoding = encoding;
                        }
                    }
                    m_instruction.clear();
                    break;
                }
                m_question = c == '?';
                if (m_declaration && m_instruction.size() < 1024)
                    m_instruction += c;
            }
            break;
        case Mode::done:
            break;
        }
    }
    m_offset += size;
}

void BackupScanner::openMarkup() {
    m_mode = Mode::open;
    m_head.clear();
}

// A "<!" that opens neither a comment, a CDATA section nor a declaration
// (or any markup but a declaration inside a broken element): a broken
// element, counted as one message not read unless it goes on from an
// element already counted. It ends at the next '>' or '<'; `next` is the
// character just read (0 for one that is part of it).
void BackupScanner::strayMarkup(char next) {
    if (!m_rootOpened)
        throw DeclarationRefused();
    if (m_mode != Mode::stray && !m_broken)
        ++m_contents.unreadCount;
    m_broken = true;
    if (next == '>') {
        m_mode = Mode::text;
    } else if (next == '<') {
        openMarkup();
    } else {
        m_mode = Mode::stray;
    }
}

// The pending <sms …> tag: read when `whole`, else counted as not read (text
// follows its tag: the rest of its attributes after a stray '>').
void BackupScanner::endPending(bool whole) {
    m_pending = false;
    if (whole) {
        readMessage(false);
    } else {
        ++m_contents.unreadCount;
        m_broken = true;
    }
    m_tag.resize(0);  // keeps its capacity for the next message
}

void BackupScanner::startTag() {
    if (m_rootOpened && !m_firstChildSeen) {
        m_firstChildSeen = true;
        m_firstChild = m_nameLong ? QByteArray() : m_name;
    }
    if (!m_rootNamed) {
        if (m_nameLong || m_name != "smses")
            throw NotABackup();
        m_rootNamed = true;
        m_kind = Kind::root;
    } else if (!m_nameLong && m_name == "sms") {
        m_broken = false;
        m_kind = Kind::sms;
        m_sawSms = true;
        m_tag.resize(0);  // keeps its capacity for the next message
        m_tagTooLarge = false;
    } else {
        if (!m_nameLong && m_name == "mms")
            m_broken = false;
        m_kind = Kind::other;
    }
    m_mode = Mode::tag;
    m_quote = 0;
    m_lastOutside = 0;
}

void BackupScanner::endOfTag(bool empty) {
    m_mode = Mode::text;
    switch (m_kind) {
    case Kind::root:
        m_rootOpened = true;
        if (empty)
            m_mode = Mode::done;
        break;
    case Kind::sms:
        if (empty) {
            readMessage(true);
            m_tag.resize(0);  // keeps its capacity for the next message
        } else {
            m_pending = true;
        }
        break;
    case Kind::other:
        break;
    }
}

void BackupScanner::keepTagBytes(const char *data, qsizetype size) {
    if (m_tagTooLarge || size == 0)
        return;
    if (m_tag.size() + size > maximumSmsElementBytes) {
        m_tagTooLarge = true;
        m_tag = QByteArray();
        return;
    }
    m_tag.append(data, size);
}

void BackupScanner::readMessage(bool empty) {
    if (m_tagTooLarge) {
        ++m_contents.unreadCount;
        return;
    }
    m_batch.bytes.append(m_tag);
    m_batch.ends.push_back({m_batch.bytes.size(), empty});
    if (qsizetype(m_batch.ends.size()) >= batchMessages || m_batch.bytes.size() >= batchBytes)
        decodeAside();
}

void BackupScanner::decodeAside() {
    if (m_batch.ends.empty())
        return;
    const auto batch = std::make_shared<const TagBatch>(std::move(m_batch));
    m_batch = TagBatch();
    try {
        m_decoding.push_back(std::async(std::launch::async, [batch, encoding = m_encoding] {
            return decodeBatch(*batch, encoding);
        }));
    } catch (const std::system_error &) {
        // No thread to be had: decoded here, after those before it.
        collectDecoded(0);
        append(decodeBatch(*batch, m_encoding));
    }
    collectDecoded(maximumDecoding);
}

void BackupScanner::collectDecoded(size_t kept) {
    while (m_decoding.size() > kept) {
        append(m_decoding.front().get());
        m_decoding.pop_front();
    }
}

void BackupScanner::append(SmsBackupContents decoded) {
    m_contents.messages.append(std::move(decoded.messages));
    m_contents.unreadCount += decoded.unreadCount;
}

SmsBackupContents BackupScanner::finish() {
    if (m_pending)
        endPending(true);
    collectDecoded(0);
    append(decodeBatch(m_batch, m_encoding));
    m_batch = TagBatch();
    if (!m_rootOpened)
        throw NotABackup();
    // Elements of another shape and no <sms> at all: not understood (a root
    // without elements, or with MMS only, holds no message to read).
    if (!m_sawSms && m_firstChildSeen && m_firstChild != "mms")
        throw NotABackup();
    // A file cut off inside a message: that message is not read.
    if ((m_mode == Mode::tag && m_kind == Kind::sms) ||
        (m_mode == Mode::name && !m_name.isEmpty() && QByteArrayView("sms").startsWith(m_name)))
        ++m_contents.unreadCount;
    return std::move(m_contents);
}

}  // namespace

void sortNewestFirst(QList<BackupSms> &messages) {
    std::stable_sort(messages.begin(), messages.end(), [](const BackupSms &a, const BackupSms &b) {
        if (!a.date || !b.date)
            return a.date.has_value() && !b.date.has_value();
        return *a.date > *b.date;
    });
}

qint64 stableSmsId(const QString &sender, const QString &date, const QString &body) {
    return idOf(sender.toUtf8(), date.toUtf8(), body.toUtf8());
}

namespace {

qint64 idOf(QByteArrayView sender, QByteArrayView date, QByteArrayView body) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(sender);
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(date);
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(body);
    const QByteArray digest = hash.result();
    quint64 value = 0;
    for (int index = 0; index < 8; ++index)
        value = (value << 8) | static_cast<quint8>(digest[index]);
    value &= 0x7fffffffffffffffULL;
    return value == 0 ? 1 : static_cast<qint64>(value);
}

}  // namespace

SmsBackupContents readSmsBackup(QIODevice &device, std::stop_token stop) {
    BackupScanner scanner;
    QByteArray piece(readPiece, Qt::Uninitialized);
    qint64 total = 0;
    bool first = true;
    // A UTF-16 file is read as UTF-8; a code unit that does not decode
    // becomes a character no value may hold.
    std::optional<QStringDecoder> wide;
    while (!scanner.isDone()) {
        if (stop.stop_requested())
            throw SmsBackupCancelled();
        const qint64 got = device.read(piece.data(), piece.size());
        if (got < 0)
            throw std::runtime_error("the SMS backup cannot be read");
        if (got == 0)
            break;
        total += got;
        if (total > maximumBackupSize)
            throw std::runtime_error("the SMS backup is too large");
        QByteArrayView bytes(piece.constData(), got);
        if (first) {
            first = false;
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes = bytes.sliced(3);
            else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArrayView("<\0?\0", 4)))
                wide.emplace(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInvalidToNull);
            else if (bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArrayView("\0<\0?", 4)))
                wide.emplace(QStringDecoder::Utf16BE, QStringDecoder::Flag::ConvertInvalidToNull);
        }
        if (wide) {
            const QString text = wide->decode(bytes);
            scanner.feed(text.toUtf8());
        } else {
            scanner.feed(bytes);
        }
    }
    return scanner.finish();
}

SmsBackupContents readSmsBackupFile(const QString &path, std::stop_token stop) {
    QFile file;
    if (!openPickedFile(file, path, maximumBackupSize))
        throw std::runtime_error("the SMS backup is not a regular file of a size that can be read");
    return readSmsBackup(file, std::move(stop));
}

SmsBackupSource::SmsBackupSource(std::function<QCoro::Task<QString>()> chooseFile)
    : m_chooseFile(std::move(chooseFile)) {}

QString SmsBackupSource::chosenFile() {
    return preferences().text(backupFileKey);
}

QCoro::Task<SmsPermissionStatus> SmsBackupSource::permissionStatus() {
    const QString path = chosenFile();
    const QFileInfo info(path);
    co_return !path.isEmpty() && info.isFile() && info.isReadable() ? SmsPermissionStatus::granted
                                                                    : SmsPermissionStatus::denied;
}

QCoro::Task<std::optional<SmsPermissionStatus>> SmsBackupSource::requestPermission() {
    if (!m_chooseFile)
        co_return std::nullopt;
    const QString path = co_await m_chooseFile();
    if (path.isEmpty())
        co_return SmsPermissionStatus::denied;
    preferences().setText(backupFileKey, path);
    co_return SmsPermissionStatus::granted;
}

QCoro::Task<QList<DeviceSms>> SmsBackupSource::readMessages(DeviceSmsKind kind) {
    const QString path = chosenFile();
    if (path.isEmpty())
        throw std::runtime_error("no SMS backup was chosen");
    const QFileInfo info(path);
    std::shared_ptr<Cache> cache = m_cache;
    std::shared_ptr<const SmsBackupContents> contents;
    if (cache->contents && cache->path == path && cache->modified == info.lastModified() &&
        cache->size == info.size()) {
        contents = cache->contents;
    } else {
        // The future is a named local: a temporary callable inside the
        // awaited expression is destroyed twice by this compiler.
        QFuture<SmsBackupContents> reading = runInBackground([path](std::stop_token stop) {
            SmsBackupContents read = readSmsBackupFile(path, stop);
            if (stop.stop_requested())
                throw SmsBackupCancelled();
            sortNewestFirst(read.messages);
            return read;
        });
        SmsBackupContents read = co_await reading;
        contents = std::make_shared<const SmsBackupContents>(std::move(read));
        cache->path = path;
        cache->modified = info.lastModified();
        cache->size = info.size();
        cache->contents = contents;
    }
    QList<DeviceSms> result;
    for (const BackupSms &message : contents->messages) {
        if (message.kind == kind)
            result.append(message.sms);
    }
    co_return result;
}

int SmsBackupSource::unreadCount() const {
    return m_cache->contents ? m_cache->contents->unreadCount : 0;
}

void SmsBackupSource::openSettings() {
    chooseAgain();
}

QCoro::Task<> SmsBackupSource::chooseAgain() {
    if (!m_chooseFile)
        co_return;
    const QString path = co_await m_chooseFile();
    if (!path.isEmpty())
        preferences().setText(backupFileKey, path);
}
