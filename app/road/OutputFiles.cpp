#include "road/OutputFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QString> createDirectory(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    if (path.isEmpty() || !QDir().mkpath(path)) return std::nullopt;
    return path;
}

bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Without a commit, or after any write error, the temporary file is removed.
    return write(file) && file.commit();
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    return WriteFileAtomically(path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}
