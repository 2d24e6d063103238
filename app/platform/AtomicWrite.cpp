/*
 * Runs one chain for all the WriteFileAtomically forms: open a PendingFile, fill it, commit it,
 * stopping at the first step that fails. The device and byte forms differ just in the filler they
 * build.
 */
#include "platform/AtomicWrite.h"

#include "platform/PendingFileDevice.h"

#include <QFile>

#include <cerrno>

FileFiller fillThroughDevice(const std::function<bool(QIODevice&)>& write) {
    return [write](PendingFile& file) {
        PendingFileDevice device(file);
        return write(device);
    };
}

bool FillFile(PendingFile& file, const FileFiller& fill) {
    // Cleared first, so that a stale errno from earlier work cannot pass for the reason of this
    // failure.
    errno = 0;
    if (fill(file)) return true;
    // The file's recorded error takes precedence, as later calls inside fill may have overwritten
    // errno.
    if (file.Error() != 0) errno = file.Error();
    return false;
}

bool WriteFileAtomically(const QString& path, const FileFiller& fill) {
    PendingFile file(QFile::encodeName(path).toStdString());
    return file.Open() && FillFile(file, fill) && file.Commit();
}

bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write) {
    return WriteFileAtomically(path, fillThroughDevice(write));
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    return WriteFileAtomically(path, [&](PendingFile& file) {
        return file.WriteAt(bytes.constData(), static_cast<size_t>(bytes.size()), 0);
    });
}
