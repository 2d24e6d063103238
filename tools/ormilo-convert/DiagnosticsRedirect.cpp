#include "DiagnosticsRedirect.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

FILE* DuplicateStream(int fd) {
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) return nullptr;
    FILE* stream = fdopen(copy, "w");
    if (!stream) close(copy);
    return stream;
}

}  // namespace

bool DiagnosticsRedirect::Start(const std::optional<QString>& logPath) {
    const QByteArray target = logPath ? QFile::encodeName(*logPath) : QByteArray("/dev/null");
    // Opened without blocking, so a FIFO with no reader fails at once instead of holding the run; writes then
    // block as usual.
    const int logFd = open(target.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (logFd < 0) return false;
    fcntl(logFd, F_SETFL, fcntl(logFd, F_GETFL) & ~O_NONBLOCK);
    out_ = DuplicateStream(STDOUT_FILENO);
    err_ = DuplicateStream(STDERR_FILENO);
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(logFd, STDOUT_FILENO);
    dup2(logFd, STDERR_FILENO);
    close(logFd);
    return true;
}

DiagnosticsRedirect::~DiagnosticsRedirect() {
    std::fflush(stdout);
    if (out_) std::fclose(out_);
    if (err_) std::fclose(err_);
}
