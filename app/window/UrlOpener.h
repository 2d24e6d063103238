// Handing an address to the desktop's default handler (the browser for web pages), replaceable in tests.
#pragma once

#include <QUrl>

#include <functional>

using UrlOpener = std::function<void(const QUrl&)>;

// Opens through QDesktopServices, which starts no shell.
UrlOpener DesktopUrlOpener();
