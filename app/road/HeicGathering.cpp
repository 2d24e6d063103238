#include "road/HeicGathering.h"

#include <QDir>

namespace {

QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

bool IsHeicPath(const QString& path) {
    const QString name = FileNameOf(path);
    const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
    return lastDot >= 0 && name.mid(lastDot + 1).toUpper() == QLatin1String("HEIC");
}

QStringList FolderEntryPaths(const QString& folder) {
    const QDir dir(folder);
    QStringList paths;
    const auto filters = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& entry : dir.entryList(filters, QDir::Name))
        paths << folder + QLatin1Char('/') + entry;
    return paths;
}

QString SourceFileName(const QString& path) {
    const QString name = FileNameOf(path);
    return name.left(name.indexOf(QLatin1Char('.')));
}

QString SourceFolder(const QString& path) {
    const qsizetype lastSlash = path.lastIndexOf(QLatin1Char('/'));
    if (lastSlash < 0) return QStringLiteral(".");
    if (lastSlash == 0) return QStringLiteral("/");
    return path.left(lastSlash);
}
