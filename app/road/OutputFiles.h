// Making the output folder and writing an output file whole.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>

// The path itself when something (a folder or a file) exists there; otherwise the folder is made with every
// missing parent and the path returned, or nothing when that fails.
std::optional<QString> createDirectory(const QString& path);

// Has write fill a temporary file in the same folder and renames it onto path, so the file appears whole or
// not at all. False when any step fails, write included; nothing is left behind then.
bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
