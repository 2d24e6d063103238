// Ends an interrupted run cleanly: on SIGINT, SIGTERM, SIGHUP (the terminal closed) or SIGQUIT the run's
// temporary files and its private folder are removed, no output appears after that, and the process exits with
// 128 plus the signal number. SIGPIPE is ignored, so a closed standard output does not end the run half-way.
#pragma once

#include <QString>

#include <csignal>

class InterruptCleanup {
  public:
    // Holds these signals back from this thread and every thread started after it, so that one thread of
    // our own takes them; made before any other thread exists.
    InterruptCleanup();

    // Starts taking the signals; folder is removed with everything in it when one arrives.
    void Watch(const QString& folder);

  private:
    sigset_t signals_;
};
