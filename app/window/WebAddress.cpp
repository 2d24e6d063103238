/*
 * Parses text strictly, without repairing it, then filters by scheme and host.
 */
#include "window/WebAddress.h"

std::optional<QUrl> WebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // QUrl lowercases the scheme while parsing, so "HTTPS:" matches too.
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || url.isRelative() || !web || url.host().isEmpty()) return std::nullopt;
    return url;
}
