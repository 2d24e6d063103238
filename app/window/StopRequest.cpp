/*
 * Guards the flag with a mutex and pairs it with a condition variable.
 */
#include "window/StopRequest.h"

void StopRequest::Set(bool stop) {
    {
        const std::lock_guard lock(mutex_);
        stop_ = stop;
    }
    changed_.notify_all();
}

bool StopRequest::IsSet() const {
    const std::lock_guard lock(mutex_);
    return stop_;
}

bool StopRequest::WaitFor(std::chrono::milliseconds duration) const {
    std::unique_lock lock(mutex_);
    // The predicate keeps a spurious wake-up from ending the wait early.
    changed_.wait_for(lock, duration, [this] { return stop_; });
    return stop_;
}
