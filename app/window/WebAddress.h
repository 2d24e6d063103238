// Addresses that came from the network and may be handed to the desktop to open.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The address in text when it is a valid absolute http or https URL with a host; nothing otherwise, so that a
// server cannot make the desktop open a local file, a share or a custom scheme handler.
std::optional<QUrl> WebAddress(const QString& text);
