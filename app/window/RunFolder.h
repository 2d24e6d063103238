// A window's own folder for its intermediate files, "run-XXXXXX" inside the cache folder, removed with
// everything in it when the window goes. The window holds a lock on its folder while it lives, so a folder
// whose lock can be taken was left by a window that is gone (killed, or lost with its display): every new
// window removes those first. Folders are made and swept under a lock on the cache folder, so no window
// removes one that another has just made and not yet locked. On a file system without locks nothing is swept.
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
    QString path_;
    // The open folder, locked while the window lives.
    FileDescriptor folder_;
};
