#include "window/LogRedirection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QString LogFilePath(const QString& dataFolder) { return dataFolder + QStringLiteral("/Ormilo/Ormilo.log"); }

bool RedirectStandardStreams(const QString& dataFolder) {
    const QString path = LogFilePath(dataFolder);
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QFile::remove(path);
    // Read and append, as the standard library's "a+".
    const int log = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) return false;
    std::fflush(stdout);
    std::fflush(stderr);
    const bool redirected =
        dup2(log, STDOUT_FILENO) >= 0 && dup2(log, STDERR_FILENO) >= 0 && dup2(log, STDIN_FILENO) >= 0;
    close(log);
    // Standard output has been written to before: the seek starts a fresh put area, so that the line
    // buffering also holds for putc and puts, which glibc only flushes at a line end when the buffer was set
    // up line-buffered.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::fseek(stdout, 0, SEEK_END);
    return redirected;
}
