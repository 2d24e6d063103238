#include "DriverRun.h"

#include "road/ConversionRoad.h"
#include "road/HeicGathering.h"
#include "core/LocalizedText.h"
#include "road/OutputType.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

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

    int Run(const QStringList& paths) {
        for (const QString& path : paths) {
            if (QFileInfo(path).isDir()) {
                for (const QString& entry : FolderEntryPaths(QDir::cleanPath(path))) Consider(entry);
            } else {
                Consider(path);
            }
        }
        return anyFailed_ ? 1 : 0;
    }

  private:
    void Consider(const QString& path) {
        if (IsHeicPath(path)) return Convert(path);
        std::fprintf(err_, "SKIP %s: not a HEIC file\n", Printable(path).constData());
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
            QString text = StringTable::Bundle(QStringLiteral("GB")).Text(QLatin1String(key));
            if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
            std::fprintf(err_, "FAIL %s: %s\n", Printable(path).constData(), Printable(text).constData());
            std::fflush(err_);
        };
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
