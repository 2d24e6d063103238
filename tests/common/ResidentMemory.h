// How much memory this process holds in RAM, for the tests and benchmarks that compare it before and after a
// run.
#pragma once

#include <unistd.h>

#include <fstream>

namespace ormilo::test {

// The resident set of this process in MB, from /proc/self/statm; 0 when it cannot be read.
inline double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

}  // namespace ormilo::test
