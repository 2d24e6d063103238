#include "base/FileLock.h"

#include <sys/file.h>

#include <cerrno>

LockOutcome TryLock(int fd, LockKind kind) {
    if (flock(fd, (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return LockOutcome::Taken;
    switch (errno) {
        case EWOULDBLOCK: return LockOutcome::Held;
        case ENOLCK:
        case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
        case ENOTSUP:
#endif
        case EINVAL: return LockOutcome::Unavailable;
        default: return LockOutcome::Failed;
    }
}
