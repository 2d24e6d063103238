#include "window/LogRedirection.h"

#include "base/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Another start holds the log exclusively only while it empties it; a start that meets that tries again
// a little later, a few times.
constexpr int kClaimAttempts = 10;
constexpr std::chrono::milliseconds kClaimPause(2);

// Makes the open log this process's. Every window holds a shared lock on it while it writes there; a start
// that can lock it exclusively is alone and empties it first, then turns its lock into a shared one, so that
// no other window's line is ever cut. Without locks at all the log is emptied, as when nothing else runs;
// when the other start never lets go, the log is appended to without a lock.
void ClaimLog(int log) {
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        if (TryLock(log, LockKind::Exclusive) != LockOutcome::Held) {
            ftruncate(log, 0);
            TryLock(log, LockKind::Shared);
            return;
        }
        if (TryLock(log, LockKind::Shared) == LockOutcome::Taken) return;  // another window writes it
        std::this_thread::sleep_for(kClaimPause);
    }
}

}  // namespace

QString LogFilePath(const QString& dataFolder) { return dataFolder + QStringLiteral("/Ormilo/Ormilo.log"); }

bool RedirectStandardStreams(const QString& dataFolder) {
    const QString path = LogFilePath(dataFolder);
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    // Read and append, as the standard library's "a+".
    const int log = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) return false;
    ClaimLog(log);
    std::fflush(stdout);
    std::fflush(stderr);
    // The lock belongs to the open log, which descriptors 0, 1 and 2 keep open for the process's life.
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
