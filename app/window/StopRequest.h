// The stop flag of a conversion run: set by the main thread, read by the worker before each row. The worker's
// wait before a row ends as soon as a stop is requested, so a stop or a quit is not held by it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class StopRequest {
  public:
    void Set(bool stop);
    bool IsSet() const;
    // Waits for the duration or until the flag is set, whichever comes first; returns the flag.
    bool WaitFor(std::chrono::milliseconds duration) const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stop_ = true;
};
