#include "window/LogRedirection.h"

#include "base/FileDescriptor.h"
#include "base/FileLock.h"
#include "usage/LogLine.h"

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
// every few milliseconds, for a second at most, never waiting on the lock itself.
constexpr std::chrono::milliseconds kClaimPause(2);
constexpr std::chrono::seconds kClaimPatience(1);

// The open of the log that carries this process's lock, kept until the process ends. It is an open of its
// own, closed on exec: programs the window starts inherit the standard streams, and a lock on those would
// outlive the window in them.
FileDescriptor& HeldLogLock() {
    static FileDescriptor lock;
    return lock;
}

// Every window holds a shared lock on the log while it writes there; a start that can lock it exclusively
// is alone and empties it first, then turns its lock into a shared one. flock lets go before it takes the
// new kind, so another start may lock the log in between: this one then holds nothing, has written nothing,
// and goes round again. Without locks at all the log is emptied, as when nothing else runs. False when the
// log could not be locked within the patience.
bool ClaimLog(int lock) {
    const auto deadline = std::chrono::steady_clock::now() + kClaimPatience;
    do {
        const LockOutcome alone = TryLock(lock, LockKind::Exclusive);
        if (alone == LockOutcome::Taken || alone == LockOutcome::Unavailable) ftruncate(lock, 0);
        if (alone == LockOutcome::Unavailable) return true;
        if (TryLock(lock, LockKind::Shared) == LockOutcome::Taken) return true;
        std::this_thread::sleep_for(kClaimPause);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

}  // namespace

QString LogFilePath(const QString& dataFolder) { return dataFolder + QStringLiteral("/Ormilo/Ormilo.log"); }

bool RedirectStandardStreams(const QString& dataFolder) {
    const QString path = LogFilePath(dataFolder);
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    const QByteArray name = QFile::encodeName(path);
    FileDescriptor lock(open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock.IsOpen()) return false;
    const bool claimed = ClaimLog(lock.Get());
    // Read and append, as the standard library's "a+".
    const FileDescriptor log(open(name.constData(), O_RDWR | O_APPEND | O_CLOEXEC));
    if (!log.IsOpen()) return false;
    std::fflush(stdout);
    std::fflush(stderr);
    const bool redirected = dup2(log.Get(), STDOUT_FILENO) >= 0 && dup2(log.Get(), STDERR_FILENO) >= 0 &&
                            dup2(log.Get(), STDIN_FILENO) >= 0;
    HeldLogLock() = std::move(lock);
    // Standard output has been written to before: the seek starts a fresh put area, so that the line
    // buffering also holds for putc and puts, which glibc only flushes at a line end when the buffer was set
    // up line-buffered.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::fseek(stdout, 0, SEEK_END);
    if (!claimed)
        LogLine("【日志】[日志]Another start kept the log locked: this window appends to it unlocked");
    return redirected;
}
