// A file written in the folder of its final path without a name, or under a unique hidden name where the file
// system cannot make unnamed files, and given its name only when complete: a failed or interrupted write
// never leaves a half-written file under the final name, and a killed process leaves nothing behind on file
// systems with unnamed files. Every write and close error is kept; a file with one is never named.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

class PendingFile {
  public:
    enum class Naming { Named, Taken, Failed };

    explicit PendingFile(std::string finalPath);
    // A file in folder that gets its name only from CommitNew.
    static PendingFile InFolder(std::string folder);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the file in the final path's folder; false (errno set) when it cannot be created.
    bool Open();
    // A buffered stream for writing at the end of the file, made on the first call; null when it cannot be.
    FILE* Stream();
    // Writes all the bytes at offset; false (and the error kept) when they cannot all be written.
    bool WriteAt(const void* bytes, size_t size, off_t offset);
    // The file's size, or -1.
    off_t Size() const;
    // The first error of the file's writes, or 0.
    int Error() const { return error_; }

    // Completes the file and moves it onto the final path (an InFolder file has none), replacing what is
    // there; false (errno set) when any step fails, the file is then removed.
    bool Commit();
    // Completes the file and gives it path only when nothing has that name yet. Taken: the file stays pending
    // for another name; Failed: errno set.
    Naming CommitNew(const std::string& path);

  private:
    PendingFile(std::string folder, std::string finalPath);
    bool Finish();
    Naming NameNew(const std::string& path);
    bool NameOver(const std::string& path);
    bool LinkUnnamed(const std::string& path) const;
    Naming CreateThenRename(const std::string& path);
    bool Close();
    void Discard();
    bool Fail(int error);

    std::string finalPath_;
    std::string folder_;
    std::string temporaryPath_;  // empty for an unnamed file
    int fd_ = -1;
    FILE* stream_ = nullptr;
    int error_ = 0;
};
