// Running a shell command line for the engine tests (heif-info, exiftool), which have no Qt.
#pragma once

#include <cstdio>
#include <string>

#include "base/CHandle.h"

namespace ormilo::test {

inline void ClosePipe(std::FILE* pipe) { pclose(pipe); }

// Everything the command writes on standard output; empty when it cannot be started. The command line is
// the test's own: quote any path in it.
inline std::string CommandOutput(const std::string& command) {
    const CHandle<std::FILE, ClosePipe> pipe(popen(command.c_str(), "r"));
    std::string output;
    if (!pipe) return output;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) output.append(chunk, n);
    return output;
}

}  // namespace ormilo::test
