#include "road/HeicGathering.h"

#include <QCollator>
#include <QFile>

#include <dirent.h>

#include <algorithm>
#include <memory>

namespace {

QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The user's locale for ordering names: that of LC_COLLATE (LC_ALL, LC_COLLATE, then LANG), as ls and file
// managers take it. The C locale has no collation of its own (Qt then compares code points and ignores
// numeric mode), so it orders as the root collation, which English uses.
QLocale CollationLocale() {
    const QLocale user = QLocale::system().collation();
    return user.language() == QLocale::C ? QLocale(QLocale::English) : user;
}

// Orders names as a file manager lists them: by the user's collation, runs of digits by their value (p2
// before p10); names the collation ranks equal (p2, p02) in code-point order, so the order is always the
// same.
void SortAsFileManager(QStringList& paths) {
    QCollator collator(CollationLocale());
    collator.setNumericMode(true);
    std::sort(paths.begin(), paths.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}

}  // namespace

bool IsHeicPath(const QString& path) {
    const QString name = FileNameOf(path);
    const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
    return lastDot >= 0 && name.mid(lastDot + 1).toUpper() == QLatin1String("HEIC");
}

DecodedName DecodeFileName(const QByteArray& name) {
    const QString text = QFile::decodeName(name);
    return {text, QFile::encodeName(text) == name};
}

FolderEntries ListFolder(const QString& folder) {
    FolderEntries entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()),
                                                  ::closedir);
    if (!dir) return entries;
    const QString prefix = folder + QLatin1Char('/');
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        const DecodedName decoded = DecodeFileName(name);
        (decoded.decodable ? entries.paths : entries.undecodable) << prefix + decoded.text;
    }
    SortAsFileManager(entries.paths);
    SortAsFileManager(entries.undecodable);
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
