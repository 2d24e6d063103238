// Writing a file whole: the file appears complete under its name or not at all, and every write error fails
// the write. The one way the program writes its files.
#pragma once

#include "io/PendingFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

// Fills a pending file: through its stream, or through a Qt device with fillThroughDevice.
using FileFiller = std::function<bool(PendingFile&)>;
FileFiller fillThroughDevice(const std::function<bool(QIODevice&)>& write);

// Runs fill on the file; on failure errno is the file's first write error, or what fill left, or 0.
bool FillFile(PendingFile& file, const FileFiller& fill);

// Has fill write a temporary file in the same folder and moves it onto path, replacing what is there, so the
// file appears whole or not at all. False when any step fails, a write error included, with errno the
// system's reason (0 for none); nothing is left behind then.
bool WriteFileAtomically(const QString& path, const FileFiller& fill);
bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
