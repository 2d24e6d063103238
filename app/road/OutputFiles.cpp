#include "road/OutputFiles.h"

#include "road/PendingFileDevice.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

std::string EncodedName(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Runs fill; on failure errno is the file's first write error, or what fill left, or 0.
bool Fill(PendingFile& file, const FileFiller& fill) {
    errno = 0;
    if (fill(file)) return true;
    if (file.Error() != 0) errno = file.Error();
    return false;
}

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
    errno = error.value();
    return std::nullopt;
}

FileFiller fillThroughDevice(const std::function<bool(QIODevice&)>& write) {
    return [write](PendingFile& file) {
        PendingFileDevice device(file);
        return write(device);
    };
}

bool WriteFileAtomically(const QString& path, const FileFiller& fill) {
    PendingFile file(EncodedName(path));
    return file.Open() && Fill(file, fill) && file.Commit();
}

bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write) {
    return WriteFileAtomically(path, fillThroughDevice(write));
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    return WriteFileAtomically(path, [&](PendingFile& file) {
        return file.WriteAt(bytes.constData(), static_cast<size_t>(bytes.size()), 0);
    });
}

std::optional<QString> WriteNewFile(const QString& folder, const NameChooser& chooseName,
                                    const FileFiller& fill) {
    PendingFile file(EncodedName(folder + QStringLiteral("/-")));
    if (!file.Open() || !Fill(file, fill)) return std::nullopt;
    QSet<QString> refused;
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
