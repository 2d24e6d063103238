// Whole-file locks (flock) taken without waiting. A lock belongs to an open file description: it holds while
// any descriptor of that description is open (duplicates and the copies a child inherits among them) and
// goes with the last one, however the process ends. Asking for the other kind on a description that holds
// a lock converts it.
#pragma once

enum class LockKind { Exclusive, Shared };

// Taken; held by another open description in a way that conflicts; no lock to be had on this file system
// (flock says ENOLCK, EOPNOTSUPP or EINVAL); or failed otherwise, errno telling why (the descriptor not
// open among others).
enum class LockOutcome { Taken, Held, Unavailable, Failed };

LockOutcome TryLock(int fd, LockKind kind);
