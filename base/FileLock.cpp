#include "base/FileLock.h"

#include <sys/file.h>

#include <cerrno>

LockOutcome TryLock(int fd, LockKind kind) {
    if (flock(fd, (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return LockOutcome::Taken;
    return errno == EWOULDBLOCK ? LockOutcome::Held : LockOutcome::Unavailable;
}
