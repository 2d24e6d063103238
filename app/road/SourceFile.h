// Opening a row's source file for reading.
#pragma once

#include <QFile>
#include <QString>

// Opens file on the regular file at path (symbolic links followed). Anything else (a FIFO, a device, a
// folder) is refused without blocking, since opening a FIFO for reading waits for a writer. False when the
// path cannot be opened or is no regular file.
bool OpenRegularFile(const QString& path, QFile& file);
