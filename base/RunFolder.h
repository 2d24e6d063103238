// A private folder for the intermediate files of one running program, PREFIX and six letters or digits
// (as mkdtemp makes them) inside a parent folder, removed with everything in it when its owner goes. The
// owner holds a lock on the file ".lock" inside its folder while it lives (a file open for writing, so
// that network file systems pass the lock to their server), and a folder whose lock can be taken was left
// by an owner that is gone (killed, or lost with its display): every new owner first removes those of its
// prefix that are this user's. A folder is removed by first renaming it, under its lock, to ".gone-" and
// its name, out of every owner's pattern; a new owner also removes the ".gone-" folders of its prefix that
// could not be removed then. Nothing waits on a lock: an owner whose new folder is swept between its making
// and its locking notices it (the lock held, or the name no longer its folder's) and makes another one.
// Paths are bytes, as the file system takes them.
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
    // Why none could be made: the errno value of the call that failed (EAGAIN when every folder made was
    // swept by other owners).
    int Error() const { return error_; }

  private:
    enum class Attempt { Made, Swept, Failed };

    // Makes a folder of prefix in the parent and locks it: made; given up to an owner that swept it
    // meanwhile; or failed, error_ telling why.
    Attempt MakeLocked(const std::string& parentPath, std::string_view prefix);
    // Gives up the folder name made by this owner for the reason error: removes it if it is still empty.
    Attempt GiveUp(const std::string& name, int error);

    std::string path_;
    int error_ = 0;
    // The open parent folder, the folder's name in it, the open folder, and its lock file, locked while the
    // owner lives.
    FileDescriptor parent_;
    std::string name_;
    FileDescriptor folder_;
    FileDescriptor lock_;
};
