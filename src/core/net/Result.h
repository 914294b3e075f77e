#pragma once

#include <QString>
#include <optional>
#include <utility>

// What every repository returns: a value, or a failure. The failure is the
// message to show, except for the user-record load, whose failure is the whole
// ServerException.
template <typename T, typename E = QString>
class Result {
public:
    using Value = T;
    using Error = E;

    static Result success(T value) { return Result(std::move(value), std::nullopt); }
    static Result failure(E error) { return Result(std::nullopt, std::move(error)); }

    bool isSuccess() const { return m_value.has_value(); }
    bool isFailure() const { return !m_value.has_value(); }

    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const E &error() const { return *m_error; }

private:
    Result(std::optional<T> value, std::optional<E> error)
        : m_value(std::move(value)), m_error(std::move(error)) {}

    std::optional<T> m_value;
    std::optional<E> m_error;
};

template <typename T, typename E>
bool isResultSuccess(const Result<T, E> &result) {
    return result.isSuccess();
}
