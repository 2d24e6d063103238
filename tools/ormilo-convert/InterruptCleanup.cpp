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
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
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
