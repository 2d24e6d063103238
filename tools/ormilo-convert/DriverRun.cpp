/*
 * Turns the parsed options into one settings object, then walks the given paths in order and
 * converts those that IsHeicPath accepts. A folder is replaced by its entries, and they go through
 * the same test as a path named directly. ConvertRow reports back through callbacks, which print a
 * line and update two pieces of state kept for the whole run: the outputs written so far and
 * whether anything failed. The failure flag becomes the exit status.
 */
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
                const FolderEntries entries = ListFolder(QDir::cleanPath(path));
                for (const QString& entry : entries.paths) Consider(entry);
                for (const QString& entry : entries.undecodable) Undecodable(entry);
            } else {
                Consider(path);
            }
        }
        // A skipped file leaves the flag alone, so a run made up of nothing but skips still
        // returns 0.
        return anyFailed_ ? 1 : 0;
    }

  private:
    void Consider(const QString& path) {
        if (IsHeicPath(path)) return Convert(path);
        std::fprintf(err_, "SKIP %s: not a HEIC file\n", Printable(path).constData());
        std::fflush(err_);
    }

    // A file whose name no path of the road can hold: reported, never passed over in silence.
    void Undecodable(const QString& path) {
        // Without the HEIC test here, an unrelated file with such a name would turn the exit
        // status to 1.
        if (!IsHeicPath(path)) return Consider(path);
        anyFailed_ = true;
        Report(path, kPathNotFile);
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
