// One run of the driver: gathers the HEIC files of the given paths and sends each through the conversion
// road.
#pragma once

#include "DriverOptions.h"

#include <QString>

#include <cstdio>

// Converts every HEIC file that the options' paths stand for, using cachePath for the intermediate files.
// Reports "OK SOURCE -> OUTPUT" on out for each written file and one line on err for each failed or skipped
// file. Returns the exit status: 0 when nothing failed, 1 otherwise.
int RunDriver(const DriverOptions& options, const QString& cachePath, FILE* out, FILE* err);
