// A child process that runs a function under this process's trace and stops where the test asks, at the
// entry or the exit of a chosen system call, so that its steps can be interleaved with another process's
// at exact points.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>

class TracedChild {
  public:
    // A system call as the child makes it: its number and arguments.
    struct Call {
        uint64_t number;
        uint64_t arguments[6];
    };
    enum class At { Entry, Exit };

    // Forks; the child waits, stopped, for the first RunUntil or Finish, then runs body and ends.
    explicit TracedChild(const std::function<void()>& body);
    // Kills the child if it still runs.
    ~TracedChild();
    TracedChild(const TracedChild&) = delete;
    TracedChild& operator=(const TracedChild&) = delete;

    // Whether the system lets this process trace the child's system calls; when not, the child has ended
    // without running body.
    bool Traced() const { return traced_; }
    // Runs the child until it stops at (the entry or the exit of) a call that stopsAt accepts; false when it
    // ended before.
    bool RunUntil(At at, const std::function<bool(const Call&)>& stopsAt);
    // Lets the child run on untraced.
    void Release();
    // Releases the child and waits for its end: its exit status, -1 when it did not exit.
    int Finish();

  private:
    void Kill();

    pid_t pid_;
    bool traced_ = false;
    bool ended_ = false;
    bool released_ = false;
    int status_ = 0;
};
