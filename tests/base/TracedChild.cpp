#include "TracedChild.h"

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

constexpr int kUntraceable = 125;  // the child's exit status when it cannot be traced

}  // namespace

TracedChild::TracedChild(const std::function<void()>& body) : pid_(fork()) {
    if (pid_ == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kUntraceable);
        raise(SIGSTOP);
        body();
        _exit(0);
    }
    if (pid_ < 0 || waitpid(pid_, &status_, 0) != pid_ || !WIFSTOPPED(status_)) {
        ended_ = true;
        return;
    }
    // The calls are read with PTRACE_GET_SYSCALL_INFO, which older kernels and some sandboxes lack: without
    // it no stop could be told, and the child ends here.
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info) <= 0) {
        Kill();
        return;
    }
    traced_ = true;
    // Stops at system calls are told from signals by SIGTRAP | 0x80; the child dies with this process.
    ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
}

TracedChild::~TracedChild() {
    if (!ended_) Kill();
}

void TracedChild::Kill() {
    kill(pid_, SIGKILL);
    ended_ = waitpid(pid_, &status_, 0) == pid_;
}

bool TracedChild::RunUntil(At at, const std::function<bool(const Call&)>& stopsAt) {
    Call call{};
    int signal = 0;
    while (!ended_ && !released_) {
        if (ptrace(PTRACE_SYSCALL, pid_, nullptr, signal) != 0 || waitpid(pid_, &status_, 0) != pid_ ||
            !WIFSTOPPED(status_)) {
            ended_ = true;
            break;
        }
        signal = 0;
        if (WSTOPSIG(status_) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status_);  // a signal of the child's own: passed on
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info) <= 0) continue;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            call.number = info.entry.nr;
            for (int i = 0; i < 6; ++i) call.arguments[i] = info.entry.args[i];
        }
        const At stop = info.op == PTRACE_SYSCALL_INFO_ENTRY ? At::Entry : At::Exit;
        if (stop == at && stopsAt(call)) return true;
    }
    return false;
}

void TracedChild::Release() {
    if (ended_ || released_) return;
    ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
    released_ = true;
}

int TracedChild::Finish() {
    Release();
    if (!ended_) ended_ = waitpid(pid_, &status_, 0) == pid_;
    return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}
