// Reads a flat JSON object of texts, the form of the compiled-in configuration and string tables.
#pragma once

#include <QHash>
#include <QString>

// The string members of the top-level object of the JSON file at path (a file or ":/" resource).
// Members of any other type are left out; a missing, unreadable or malformed file gives an empty map.
QHash<QString, QString> ReadJsonTexts(const QString& path);
