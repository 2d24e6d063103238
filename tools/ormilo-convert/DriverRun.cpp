#include "DriverRun.h"

#include "road/ConversionRoad.h"
#include "road/HeicGathering.h"
#include "core/LocalizedText.h"
#include "road/OutputType.h"

#include <QDir>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace {

QByteArray Printable(const QString& text) { return text.toUtf8(); }

class DriverRun {
  public:
    DriverRun(const DriverOptions& options, const QString& cachePath, FILE* out, FILE* err)
        : out_(out), err_(err) {
        settings_.SaveSuff = options.type;
        // The window's size menu makes its scale in float arithmetic; the same value reaches the road here.
        settings_.ImageZooming = static_cast<float>(options.scale / 10) / 10.0f;
        settings_.nQuality = options.quality;
        settings_.bExif = options.exif && isExifEnabled(options.type);
        settings_.SavePath = options.output;
        settings_.CachePath = cachePath;
    }

    int Run(const QByteArrayList& paths) {
        for (const QByteArray& bytes : paths) {
            const DecodedName path = DecodeFileName(bytes);
            const bool folder = IsFolder(bytes);
            if (!path.decodable) {
                Undecodable(path.text, folder);
            } else if (folder) {
                const FolderEntries entries = ListFolder(QDir::cleanPath(path.text));
                for (const QString& entry : entries.paths) Consider(entry);
                for (const QString& entry : entries.undecodable) Undecodable(entry, false);
            } else {
                Consider(path.text);
            }
        }
        return anyFailed_ ? 1 : 0;
    }

  private:
    static bool IsFolder(const QByteArray& path) {
        std::error_code error;
        return std::filesystem::is_directory(path.toStdString(), error);
    }

    void Consider(const QString& path) {
        if (IsHeicPath(path)) return Convert(path);
        std::fprintf(err_, "SKIP %s: not a HEIC file\n", Printable(path).constData());
        std::fflush(err_);
    }

    // A folder or file whose name no path of the road can hold: a folder or a HEIC file fails, never passed
    // over in silence.
    void Undecodable(const QString& path, bool folder) {
        if (!folder && !IsHeicPath(path)) return Consider(path);
        anyFailed_ = true;
        Report(path, kPathNotFile, QLatin1String(kNameNotUtf8));
    }

    // A failure line: the key's text, then the system's reason when there is one.
    void Report(const QString& path, const char* key, const QString& reason = {}) const {
        QString text = StringTable::Bundle(QStringLiteral("GB")).Text(QLatin1String(key));
        if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
        std::fprintf(err_, "FAIL %s: %s\n", Printable(path).constData(), Printable(text).constData());
        std::fflush(err_);
    }

    void Convert(const QString& path) {
        RowCallbacks callbacks;
        callbacks.done = [&](const QString& output) {
            written_.insert(output);
            std::fprintf(out_, "OK %s -> %s\n", Printable(path).constData(), Printable(output).constData());
            std::fflush(out_);
        };
        callbacks.failed = [&](const char* key, const QString& reason) {
            anyFailed_ = true;
            Report(path, key, reason);
        };
        // Answers from the paths that done recorded for earlier files of this run, so an output
        // just written can be told apart from a file that was there before. The comparison is by
        // exact string.
        callbacks.outputTaken = [&](const QString& output) { return written_.contains(output); };
        ConvertRow(MakeRowSource(path), settings_, callbacks);
    }

    FILE* out_;
    FILE* err_;
    ConversionSettings settings_;
    QSet<QString> written_;
    bool anyFailed_ = false;
};

}  // namespace

int RunDriver(const DriverOptions& options, const QString& cachePath, FILE* out, FILE* err) {
    return DriverRun(options, cachePath, out, err).Run(options.paths);
}
