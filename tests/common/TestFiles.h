// Writing test bytes to a file, replacing what was there.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
