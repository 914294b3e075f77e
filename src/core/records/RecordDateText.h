#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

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
    RecordDateText(QString text) : m_text(std::move(text)), m_state(State::text) {}
    RecordDateText(std::optional<QString> text) {
        if (text)
            *this = std::move(*text);
    }

    // The text of the instant (milliseconds since the epoch) in the machine's
    // time zone. Throws std::domain_error, as formatJalaliDate() does, for an
    // instant whose Jalali year is below zero.
    static RecordDateText of(qint64 msecsSinceEpoch, Form form);

    RecordDateText &operator=(QString text) {
        m_text = std::move(text);
        m_state = State::text;
        return *this;
    }
    RecordDateText &operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    void reset() {
        m_text = QString();
        m_state = State::none;
    }

    bool has_value() const { return m_state != State::none; }
    explicit operator bool() const { return has_value(); }
    // The text; empty when there is none.
    QString value() const;
    QString operator*() const { return value(); }
    QString value_or(const QString &fallback) const { return has_value() ? value() : fallback; }
    operator QString() const { return value(); }
    bool isEmpty() const { return value().isEmpty(); }

    friend bool operator==(const RecordDateText &a, const QString &b) { return a.has_value() && a.value() == b; }

private:
    enum class State : quint8 { none, text, jalaliDate, time };

    QString m_text;
    qint64 m_msecs = 0;
    State m_state = State::none;
};

// Sets a record's dateText and timeText to the texts of `date`, made when
// they are read.
template <typename Record>
void setDateTexts(Record &record, const QDateTime &date) {
    const qint64 instant = date.toMSecsSinceEpoch();
    record.dateText = RecordDateText::of(instant, RecordDateText::Form::jalaliDate);
    record.timeText = RecordDateText::of(instant, RecordDateText::Form::time);
}
