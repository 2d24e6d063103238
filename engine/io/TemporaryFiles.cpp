#include "io/TemporaryFiles.h"

#include <set>

#include <unistd.h>

namespace TemporaryFiles {

namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::set<std::string>& Names() {
    static std::set<std::string> names;
    return names;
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
