/*
 * Stamps the caller's text with the local time to the millisecond and prints it.
 */
#include "usage/LogLine.h"

#include <chrono>
#include <cstdio>
#include <ctime>

void LogLine(std::string_view line) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // The precision bounds the read, as a string_view need not end in NUL; one call per line keeps
    // lines from different threads whole.
    std::fprintf(stderr, "%s.%03d %.*s\n", stamp, static_cast<int>(milliseconds),
                 static_cast<int>(line.size()), line.data());
}
