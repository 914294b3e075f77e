#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>

// The Jalali date or the time of a record's date, as the pages show it. The
// decoder keeps only the instant: the text is made each time it is read (a
// page reads it for the rows it shows), so a large record holds no texts. A
// text given in its place (a record the program builds) is kept as given.
//
// It reads like the optional text it stands for: value_or(), has_value(),
// reset(), assignment of a text; and converts to the text itself (empty when
// there is none). Reading it from any thread is safe: nothing is cached.
class RecordDateText {
public:
    enum class Form : quint8 { jalaliDate, time };

    RecordDateText() = default;
    RecordDateText(std::nullopt_t) {}
    RecordDateText(QString text) { *this = std::move(text); }
    RecordDateText(std::optional<QString> text) {
        if (text)
            *this = std::move(*text);
    }
    RecordDateText(const RecordDateText &other) : m_msecs(other.m_msecs), m_held(other.m_held) {
        if (const QString *text = other.givenText())
            m_held = quintptr(new QString(*text));
    }
    RecordDateText(RecordDateText &&other) noexcept
        : m_msecs(other.m_msecs), m_held(std::exchange(other.m_held, none)) {}
    RecordDateText &operator=(const RecordDateText &other) {
        if (this != &other)
            *this = RecordDateText(other);
        return *this;
    }
    RecordDateText &operator=(RecordDateText &&other) noexcept {
        if (this != &other) {
            reset();
            m_msecs = other.m_msecs;
            m_held = std::exchange(other.m_held, none);
        }
        return *this;
    }
    ~RecordDateText() { reset(); }

    // The text of the instant (milliseconds since the epoch) in the machine's
    // time zone. Throws std::domain_error, as formatJalaliDate() does, for an
    // instant whose Jalali year is below zero.
    static RecordDateText of(qint64 msecsSinceEpoch, Form form);

    RecordDateText &operator=(QString text) {
        reset();
        m_held = quintptr(new QString(std::move(text)));
        return *this;
    }
    RecordDateText &operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    void reset() {
        delete givenText();
        m_held = none;
        m_msecs = 0;
    }

    bool has_value() const { return m_held != none; }
    explicit operator bool() const { return has_value(); }
    // The text; empty when there is none.
    QString value() const;
    QString operator*() const { return value(); }
    QString value_or(const QString &fallback) const { return has_value() ? value() : fallback; }
    operator QString() const { return value(); }
    bool isEmpty() const { return value().isEmpty(); }

    friend bool operator==(const RecordDateText &a, const QString &b) { return a.has_value() && a.value() == b; }

private:
    // What is held, in one word (a record keeps two of these, and a large
    // record a hundred thousand): none, one of the two forms of m_msecs, or
    // the address of a text given in its place (never that small).
    static constexpr quintptr none = 0;
    static constexpr quintptr jalaliDate = 1;
    static constexpr quintptr time = 2;
    const QString *givenText() const { return m_held > time ? reinterpret_cast<const QString *>(m_held) : nullptr; }

    qint64 m_msecs = 0;
    quintptr m_held = none;
};

// Sets a record's dateText and timeText to the texts of `date`, made when
// they are read.
template <typename Record>
void setDateTexts(Record &record, const QDateTime &date) {
    const qint64 instant = date.toMSecsSinceEpoch();
    record.dateText = RecordDateText::of(instant, RecordDateText::Form::jalaliDate);
    record.timeText = RecordDateText::of(instant, RecordDateText::Form::time);
}
