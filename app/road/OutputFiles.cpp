#include "OutputFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QString> createDirectory(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    if (path.isEmpty() || !QDir().mkpath(path)) return std::nullopt;
    return path;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    return file.commit();  // false, and the temporary file removed, after any write error
}
