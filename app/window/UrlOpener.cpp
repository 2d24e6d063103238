/*
 * Wraps the desktop's URL handler in a callable, dropping its success result.
 */
#include "window/UrlOpener.h"

#include <QDesktopServices>

UrlOpener DesktopUrlOpener() {
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}
