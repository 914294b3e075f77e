#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <utility>

// An optional text that a record almost never has (a linked bank
// transaction's id, an image): one pointer in the record instead of a
// std::optional<QString>'s 32 bytes, the text itself kept beside it when
// there is one. It reads and is written like the std::optional<QString> it
// stands for, and converts to one.
class OutOfLineText {
public:
    OutOfLineText() = default;
    OutOfLineText(std::nullopt_t) {}
    OutOfLineText(QString text) : m_text(std::make_unique<QString>(std::move(text))) {}
    OutOfLineText(const std::optional<QString> &text) {
        if (text)
            m_text = std::make_unique<QString>(*text);
    }
    OutOfLineText(const OutOfLineText &other) : OutOfLineText(other.toOptional()) {}
    OutOfLineText(OutOfLineText &&) noexcept = default;
    OutOfLineText &operator=(const OutOfLineText &other) {
        if (this != &other)
            m_text = other.m_text ? std::make_unique<QString>(*other.m_text) : nullptr;
        return *this;
    }
    OutOfLineText &operator=(OutOfLineText &&) noexcept = default;
    OutOfLineText &operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    OutOfLineText &operator=(QString text) {
        m_text = std::make_unique<QString>(std::move(text));
        return *this;
    }
    OutOfLineText &operator=(const std::optional<QString> &text) {
        m_text = text ? std::make_unique<QString>(*text) : nullptr;
        return *this;
    }
    // A plain string literal, as a std::optional<QString> takes one.
    OutOfLineText &operator=(const char *text) { return *this = QString::fromUtf8(text); }

    bool has_value() const { return bool(m_text); }
    explicit operator bool() const { return has_value(); }
    void reset() { m_text.reset(); }

    // As std::optional: only with a text.
    const QString &operator*() const { return *m_text; }
    QString &operator*() { return *m_text; }
    const QString *operator->() const { return m_text.get(); }
    QString *operator->() { return m_text.get(); }
    const QString &value() const {
        if (!m_text)
            throw std::bad_optional_access();
        return *m_text;
    }
    QString value_or(const QString &fallback) const { return m_text ? *m_text : fallback; }

    std::optional<QString> toOptional() const { return m_text ? std::optional<QString>(*m_text) : std::nullopt; }
    operator std::optional<QString>() const { return toOptional(); }

    friend bool operator==(const OutOfLineText &a, const OutOfLineText &b) { return a.toOptional() == b.toOptional(); }
    friend bool operator==(const OutOfLineText &a, const std::optional<QString> &b) { return a.toOptional() == b; }
    friend bool operator==(const OutOfLineText &a, const QString &b) { return a.m_text && *a.m_text == b; }
    friend bool operator==(const OutOfLineText &a, std::nullopt_t) { return !a.m_text; }

private:
    std::unique_ptr<QString> m_text;
};
