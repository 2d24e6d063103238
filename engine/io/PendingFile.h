// An output file written under a temporary sibling name and moved onto its final name only when complete,
// so that a failed write never leaves a half-written file under the final name.
#pragma once

#include <cstdio>
#include <string>

class PendingFile {
  public:
    explicit PendingFile(std::string finalPath);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Opens the temporary file for binary writing; false (errno set) when it cannot be created.
    bool Open();
    FILE* Stream() const { return stream_; }
    // Closes the stream and renames the temporary file onto the final path; false when either fails.
    bool Commit();

  private:
    void Discard();

    std::string finalPath_;
    std::string temporaryPath_;
    FILE* stream_ = nullptr;
    bool opened_ = false;
    bool committed_ = false;
};
