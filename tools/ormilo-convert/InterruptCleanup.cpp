#include "InterruptCleanup.h"

#include "io/TemporaryFiles.h"

#include <QFile>

#include <pthread.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <thread>

InterruptCleanup::InterruptCleanup() {
    sigemptyset(&signals_);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&signals_, signal);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    // A reader of standard output that went away makes the run's lines fail to write; the run goes on.
    std::signal(SIGPIPE, SIG_IGN);
}

void InterruptCleanup::Watch(const QString& folder) {
    const std::filesystem::path path = QFile::encodeName(folder).toStdString();
    std::thread([awaited = signals_, path] {
        int signal = 0;
        if (sigwait(&awaited, &signal) != 0) return;
        TemporaryFiles::RemoveAllAndHold();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        _exit(128 + signal);
    }).detach();
}
