// Making the output folder and writing output files whole, under names that no other file has.
#pragma once

#include "platform/AtomicWrite.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The path itself when something (a folder or a file) exists there; otherwise the folder is made with every
// missing parent and the path returned, or nothing (errno set) when that fails.
std::optional<QString> createDirectory(const QString& path);

// Gives a name in the folder: asked first with no name refused, then with every name found taken so far.
using NameChooser = std::function<QString(const QSet<QString>& refused)>;

// Has fill write a new file in folder and gives it the first chosen name that no file has, so that no
// existing file, another program's included, is ever replaced. The name given, or nothing with errno the
// system's reason (0 for none) when any step fails; nothing is left behind then.
std::optional<QString> WriteNewFile(const QString& folder, const NameChooser& chooseName,
                                    const FileFiller& fill);
