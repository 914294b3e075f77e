/*
 * Checks text handed over from elsewhere and, when it is an acceptable link, broadcasts it as a
 * signal from one shared object; refused text reaches no listener.
 */
#include "platform/IncomingLinks.h"

namespace {
constexpr int longestLink = 2048;
}

IncomingLinks &IncomingLinks::instance() {
    static IncomingLinks links;
    return links;
}

QUrl IncomingLinks::parse(const QString &text) {
    const QString trimmed = text.trimmed();
    // Measured after trimming: 2048 UTF-16 units pass, 2049 do not.
    if (trimmed.isEmpty() || trimmed.size() > longestLink)
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(scheme(), Qt::CaseInsensitive) != 0)
        return {};
    return url;
}

bool IncomingLinks::deliver(const QString &text) {
    const QUrl link = parse(text);
    if (!link.isValid())
        return false;
    Q_EMIT linkReceived(link);
    return true;
}
