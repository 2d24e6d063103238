/*
 * Makes output folders and gives finished files their names. WriteNewFile fills a pending file in
 * the target folder before it asks for a name, so a name clash costs another naming attempt but no
 * second encoding.
 */
#include "road/OutputFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

std::string EncodedName(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

std::optional<QString> createDirectory(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    if (path.isEmpty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::create_directories(EncodedName(path), error);
    if (!error) return path;
    // The filesystem call reports through its error_code, so the value is copied to errno, where
    // the caller looks for the reason.
    errno = error.value();
    return std::nullopt;
}

std::optional<QString> WriteNewFile(const QString& folder, const NameChooser& chooseName,
                                    const FileFiller& fill) {
    PendingFile file = PendingFile::InFolder(EncodedName(folder));
    if (!file.Open() || !FillFile(file, fill)) return std::nullopt;
    QSet<QString> refused;
    // Each clash adds its name to refused; the chooser must avoid those names, or this loop would
    // not end.
    for (;;) {
        const QString name = chooseName(refused);
        switch (file.CommitNew(EncodedName(name))) {
            case PendingFile::Naming::Named:
                return name;
            case PendingFile::Naming::Taken:
                refused.insert(name);
                break;
            case PendingFile::Naming::Failed:
                return std::nullopt;
        }
    }
}
