#pragma once

#include "core/CommonMessages.h"
#include "core/net/Result.h"
#include "core/net/ServerException.h"

#include <QCoro/QCoroTask>

namespace detail {
template <typename Task>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};
}  // namespace detail

// The road every repository takes: await the data source (and any extra work
// of the operation inside `call`), and never raise. A ServerException becomes
// a failure with its message, or `defaultMessage` when the server answered
// without one; a request that got no answer at all (refused, broken, timed
// out) and anything else become the unknown-error text, since the
// operation's own text would name a cause nobody reported.
template <typename Call>
auto repositoryCall(Call call, QString defaultMessage = messages::unknownError())
    -> QCoro::Task<Result<typename detail::TaskValue<std::invoke_result_t<Call>>::type>> {
    using Value = typename detail::TaskValue<std::invoke_result_t<Call>>::type;
    std::optional<QString> failure;
    try {
        co_return Result<Value>::success(co_await call());
    } catch (const ServerException &error) {
        failure = error.message().value_or(error.answered() ? defaultMessage : messages::unknownError());
    } catch (...) {
        failure = messages::unknownError();
    }
    co_return Result<Value>::failure(*failure);
}
