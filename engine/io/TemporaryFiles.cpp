#include "io/TemporaryFiles.h"

#include <set>

#include <unistd.h>

namespace TemporaryFiles {

namespace {

// Never destroyed: a signal may still be taken while the process exits.
std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::set<std::string>& Names() {
    static auto* names = new std::set<std::string>;
    return *names;
}

}  // namespace

std::unique_lock<std::mutex> NamingLock() { return std::unique_lock<std::mutex>(Lock()); }

void Register(const std::string& path) { Names().insert(path); }

void Unregister(const std::string& path) { Names().erase(path); }

void RemoveAllAndHold() {
    Lock().lock();
    for (const std::string& path : Names()) unlink(path.c_str());
    Names().clear();
}

}  // namespace TemporaryFiles
