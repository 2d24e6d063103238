// The names that this process's temporary files have on disk, and one lock under which every file written
// through a temporary one gets its name. An interrupted process takes the lock for good, removes the named
// temporary files and can be sure that no file appears after that.
#pragma once

#include <mutex>
#include <string>

namespace TemporaryFiles {

// Held while a temporary file is made, named, registered or unregistered.
std::unique_lock<std::mutex> NamingLock();

// The caller holds the naming lock.
void Register(const std::string& path);
void Unregister(const std::string& path);

// Takes the naming lock and never gives it back, then removes every registered file: no file written
// through a temporary one appears or stays half-written afterwards. For the last moments of a process.
void RemoveAllAndHold();

}  // namespace TemporaryFiles
