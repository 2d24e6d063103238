/*
 * Takes paths apart by searching for "/" and ".", and lists folders through readdir rather than
 * Qt. The raw name bytes let ListFolder tell names that survive the way into a QString and back
 * from those that do not.
 */
#include "road/HeicGathering.h"

#include <QFile>

#include <dirent.h>

#include <memory>

namespace {

QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

bool IsHeicPath(const QString& path) {
    const QString name = FileNameOf(path);
    const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
    return lastDot >= 0 && name.mid(lastDot + 1).toUpper() == QLatin1String("HEIC");
}

FolderEntries ListFolder(const QString& folder) {
    FolderEntries entries;
    // The unique_ptr closes the directory on leaving and skips closedir when opendir gave null.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()),
                                                  ::closedir);
    if (!dir) return entries;
    const QString prefix = folder + QLatin1Char('/');
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        // An invalid byte decodes to a replacement character, which encodes to different bytes, so
        // the comparison sends that entry to undecodable.
        const QString decoded = QFile::decodeName(name);
        (QFile::encodeName(decoded) == name ? entries.paths : entries.undecodable) << prefix + decoded;
    }
    entries.paths.sort();
    entries.undecodable.sort();
    return entries;
}

QStringList FolderEntryPaths(const QString& folder) { return ListFolder(folder).paths; }

QString SourceFileName(const QString& path) {
    const QString name = FileNameOf(path);
    // "a.b.heic" gives "a"; without a "." indexOf returns -1, and left(-1) keeps the whole name.
    return name.left(name.indexOf(QLatin1Char('.')));
}

QString SourceFolder(const QString& path) {
    const qsizetype lastSlash = path.lastIndexOf(QLatin1Char('/'));
    if (lastSlash < 0) return QStringLiteral(".");
    if (lastSlash == 0) return QStringLiteral("/");
    return path.left(lastSlash);
}
