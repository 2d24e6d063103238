// Making the output folder and writing output files whole, under names that no other file has.
#pragma once

#include "io/PendingFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The path itself when something (a folder or a file) exists there; otherwise the folder is made with every
// missing parent and the path returned, or nothing (errno set) when that fails.
std::optional<QString> createDirectory(const QString& path);

// Fills a pending file: through its stream, or through a Qt device with fillThroughDevice.
using FileFiller = std::function<bool(PendingFile&)>;
FileFiller fillThroughDevice(const std::function<bool(QIODevice&)>& write);

// Has fill write a temporary file in the same folder and moves it onto path, replacing what is there, so the
// file appears whole or not at all. False when any step fails, a write error included, with errno the
// system's reason (0 for none); nothing is left behind then.
bool WriteFileAtomically(const QString& path, const FileFiller& fill);
bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Gives a name in the folder: asked first with no name refused, then with every name found taken so far.
using NameChooser = std::function<QString(const QSet<QString>& refused)>;

// Has fill write a new file in folder and gives it the first chosen name that no file has, so that no
// existing file, another program's included, is ever replaced. The name given, or nothing with errno the
// system's reason (0 for none) when any step fails; nothing is left behind then.
std::optional<QString> WriteNewFile(const QString& folder, const NameChooser& chooseName,
                                    const FileFiller& fill);
