#pragma once

#include "core/net/ApiClient.h"
#include "core/CommonMessages.h"
#include "core/records/FastJson.h"
#include "core/records/JsonReader.h"
#include "core/net/ServerException.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>

// The road every remote data source takes: send the request, decode the
// answer, and turn every failure into a ServerException:
// - a failed HTTP call gives the answer's "message" (none when there was no
//   answer or no such key) and its status (none without an answer);
// - anything else that fails (a body that does not decode, a missing key)
//   gives the no-content text with code 0;
// - an error answer whose body is not a JSON object cannot give a "message":
//   that raises UnexpectedResponse, which repositories report as unknown.

class UnexpectedResponse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The ServerException for a failed HTTP call; throws UnexpectedResponse when
// the error answer is not a JSON object.
ServerException serverExceptionFor(const HttpFailure &failure);

struct RemoteCallOptions {
    // Raised instead of the usual failure when the connection could not be
    // opened or broke (marked as a failure without an answer).
    std::optional<ServerException> onSocketFailure;
    // Parse and decode the answer on a worker thread (for a large body, so
    // that the user-interface thread does not stall); the decoder then gets
    // nothing but the body and returns nothing but its record.
    bool decodeOffThread = false;
};

// The options of a list answer: parsed and decoded on a worker thread, so
// that however long the list, the user-interface thread only takes the
// result.
inline RemoteCallOptions listCallOptions() {
    RemoteCallOptions options;
    options.decodeOffThread = true;
    return options;
}

// Body decoders for remoteCall.
namespace decode {

// The body as JSON; throws json::DecodeError when it is not JSON.
QJsonValue parse(const QByteArray &body);

// One record decoded from an object body.
template <typename FromJson>
auto object(FromJson fromJson) {
    return [fromJson](const QByteArray &body) { return fromJson(json::asObject(parse(body))); };
}

// Every element of an array body, in the server's order.
template <typename FromJson>
auto list(FromJson fromJson) {
    return [fromJson](const QByteArray &body) { return json::decodeEach(json::asArray(parse(body)), fromJson); };
}

// What `decode` gives, the server's last element first.
template <typename Decode>
auto reversed(Decode decode) {
    return [decode](const QByteArray &body) {
        auto items = decode(body);
        std::reverse(items.begin(), items.end());
        return items;
    };
}

// Every element of an array body, the server's last element first.
template <typename FromJson>
auto reversedList(FromJson fromJson) {
    return reversed(list(fromJson));
}

// Every record of an array body, in the server's order: read by the fast
// reader (its large lists in pieces side by side), or by Qt's where the fast
// one leaves the text to it; both give the same records and the same errors.
// For the records json::fastDecodeList() is given for.
template <typename Record>
auto records() {
    return [](const QByteArray &body) {
        if (auto fast = json::fastDecodeList<Record>(body))
            return std::move(*fast);
        return list(&Record::fromJson)(body);
    };
}

// The same, the server's last element first.
template <typename Record>
auto reversedRecords() {
    return reversed(records<Record>());
}

// A fixed value in place of the body, which is not read.
template <typename T>
auto fixed(T value) {
    return [value](const QByteArray &) { return value; };
}

}  // namespace decode

template <typename Decode>
QCoro::Task<std::invoke_result_t<Decode, const QByteArray &>> remoteCall(
    std::shared_ptr<ApiClient> client, ApiRequest request, Decode decodeBody, RemoteCallOptions options = {}) {
    std::optional<ApiResponse> response;
    std::optional<HttpFailure> failure;
    try {
        response = co_await client->send(std::move(request));
    } catch (const HttpFailure &error) {
        failure = error;
    } catch (const std::exception &) {
        throw ServerException(messages::noContent(), 0);
    }
    if (failure) {
        if (options.onSocketFailure && failure->isSocketFailure())
            throw ServerException::withoutAnswer(options.onSocketFailure->message(),
                                                 options.onSocketFailure->statusCode());
        throw serverExceptionFor(*failure);
    }
    using Value = std::invoke_result_t<Decode, const QByteArray &>;
    if (options.decodeOffThread) {
        // Every failure of the decoder stays what it is on this thread: the
        // no-content failure. The value comes back by a pointer, so the
        // future holds no copy of it (a copy of a large list would be let go
        // of on this thread, whenever the future is).
        auto decoded = std::make_shared<std::optional<Value>>();
        QFuture<void> decoding = QtConcurrent::run(
            [decoded](Decode decode, QByteArray body) {
                try {
                    *decoded = decode(body);
                } catch (const std::exception &) {
                    decoded->reset();
                }
            },
            decodeBody, response->body);
        co_await decoding;
        if (!*decoded)
            throw ServerException(messages::noContent(), 0);
        co_return std::move(**decoded);
    }
    try {
        co_return decodeBody(response->body);
    } catch (const std::exception &) {
        throw ServerException(messages::noContent(), 0);
    }
}
