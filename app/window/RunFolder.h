// A window's own folder for its intermediate files, "run-XXXXXX" inside the cache folder, removed with
// everything in it when the window goes. The window holds a lock on the file ".lock" inside its folder while
// it lives (a file open for writing, so that network file systems pass the lock to their server), and a
// folder whose lock can be taken was left by a window that is gone (killed, or lost with its display): every
// new window removes those first. Nothing waits on a lock: a folder that a sweeping window removed between
// its making and its locking is noticed, and another one is made.
#pragma once

#include "base/FileDescriptor.h"

#include <QString>

class RunFolder {
  public:
    // Removes the run folders of cacheFolder that no living window holds, then makes and locks one.
    explicit RunFolder(const QString& cacheFolder);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // The folder's path; empty when none could be made.
    const QString& Path() const { return path_; }

  private:
    // Makes a run folder in the open cache folder and locks it; false when it was removed meanwhile or
    // could not be made.
    bool MakeLocked(int cache, const QByteArray& cachePath);

    QString path_;
    // The open folder, and its lock file, locked while the window lives.
    FileDescriptor folder_;
    FileDescriptor lock_;
};
