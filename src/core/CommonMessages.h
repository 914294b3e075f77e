#pragma once

#include <QString>

// Failure texts shared by every remote call.
namespace messages {

// A failure without a text of its own.
inline QString unknownError() { return QStringLiteral("خطای نامشخص"); }
// An answer that does not decode into the expected record.
inline QString noContent() { return QStringLiteral("خطا محتوای متنی ندارد"); }

}  // namespace messages
