#include "io/PendingFile.h"

#include <utility>

PendingFile::PendingFile(std::string finalPath)
    : finalPath_(std::move(finalPath)), temporaryPath_(finalPath_ + ".part") {}

PendingFile::~PendingFile() {
    if (opened_ && !committed_) Discard();
}

bool PendingFile::Open() {
    stream_ = std::fopen(temporaryPath_.c_str(), "wb");
    opened_ = stream_ != nullptr;
    return opened_;
}

bool PendingFile::Commit() {
    if (stream_ == nullptr) return false;
    const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!flushed || !closed || std::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) return false;
    committed_ = true;
    return true;
}

void PendingFile::Discard() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    std::remove(temporaryPath_.c_str());
}
