#pragma once

#include "core/CommonMessages.h"

#include <QString>

// The text a page shows for a failed request: its message, or
// "خطای نامشخص" when it has none.
inline QString failureMessage(const QString &message) {
    return message.trimmed().isEmpty() ? messages::unknownError() : message;
}
