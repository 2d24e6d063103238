// Whole-file locks (flock) taken without waiting. A lock belongs to an open file description: it holds while
// any descriptor of that description is open (duplicates and the copies a child inherits among them) and
// goes with the last one, however the process ends. Asking for the other kind on a description that holds
// a lock converts it.
#pragma once

enum class LockKind { Exclusive, Shared };

// Taken; held by another open description in a way that conflicts; or no lock to be had at all (the file
// system gives none, or the descriptor is not open).
enum class LockOutcome { Taken, Held, Unavailable };

LockOutcome TryLock(int fd, LockKind kind);
