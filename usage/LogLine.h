// The program's log: one line with a time stamp, written to standard error.
#pragma once

#include <string_view>

void LogLine(std::string_view line);
