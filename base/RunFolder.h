// A private folder for the intermediate files of one running program, PREFIX and six letters or digits
// (as mkdtemp makes them) inside a parent folder, removed with everything in it when its owner goes. The
// owner holds a lock on the file ".lock" inside its folder while it lives (a file open for writing, so
// that network file systems pass the lock to their server), and a folder whose lock can be taken was left
// by an owner that is gone (killed, or lost with its display): every new owner first removes those of its
// prefix, holding each one's lock until the folder is gone. Nothing waits on a lock: an owner whose new
// folder is swept between its making and its locking notices it (the lock held, the lock file unlinked, or
// the folder gone) and makes another one. Paths are bytes, as the file system takes them.
#pragma once

#include "base/FileDescriptor.h"

#include <string>
#include <string_view>

class RunFolder {
  public:
    // Removes the folders of prefix in parent that no living owner holds, then makes and locks one.
    RunFolder(const std::string& parent, std::string_view prefix);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // The folder's path; empty when none could be made.
    const std::string& Path() const { return path_; }
    // Why none could be made: the errno value of the last call that failed.
    int Error() const { return error_; }

  private:
    // Makes a folder of prefix in the open parent folder and locks it; false when it was removed meanwhile
    // or could not be made.
    bool MakeLocked(int parent, const std::string& parentPath, std::string_view prefix);

    std::string path_;
    int error_ = 0;
    // The open folder, and its lock file, locked while the owner lives.
    FileDescriptor folder_;
    FileDescriptor lock_;
};
