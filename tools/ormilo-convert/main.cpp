// ormilo-convert: the conversion road of the window from the command line.
#include "DiagnosticsRedirect.h"
#include "DriverOptions.h"
#include "DriverRun.h"
#include "InterruptCleanup.h"
#include "base/RunFolder.h"
#include "platform/LargeBlockReuse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;

void Print(FILE* stream, const QString& text) { std::fputs(text.toUtf8().constData(), stream); }

}  // namespace

int main(int argc, char** argv) {
    KeepLargeBlocksForReuse();
    InterruptCleanup interruptCleanup;
    QCoreApplication application(argc, argv);  // for Qt's image format plugins
    QString error;
    // The arguments' own bytes: arguments() would replace what is not UTF-8 in a name.
    const std::optional<DriverOptions> options =
        ParseDriverOptions(QByteArrayList(argv + 1, argv + argc), error);
    if (!options) {
        Print(stderr, QStringLiteral("ormilo-convert: %1\n").arg(error) + DriverUsage());
        return kUsageError;
    }
    if (options->help) {
        Print(stdout, DriverUsage());
        return 0;
    }
    // A private folder for the intermediate files, so a running window or another driver never shares them;
    // the folders of drivers that were killed go first.
    const RunFolder cache(QFile::encodeName(QDir::tempPath()).toStdString(), "ormilo-convert-");
    if (cache.Path().empty()) {
        Print(stderr, QStringLiteral("ormilo-convert: cannot make a temporary folder: %1\n")
                          .arg(QString::fromLocal8Bit(std::strerror(cache.Error()))));
        return kFailure;
    }
    const QString cachePath = QFile::decodeName(QByteArray::fromStdString(cache.Path()));
    interruptCleanup.Watch(cachePath);
    DiagnosticsRedirect redirect;
    if (!redirect.Start(options->log)) {
        Print(stderr, QStringLiteral("ormilo-convert: cannot open the log file %1\n").arg(*options->log));
        return kUsageError;
    }
    return RunDriver(*options, cachePath, redirect.Out(), redirect.Err());
}
