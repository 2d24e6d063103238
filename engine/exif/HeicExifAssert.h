// Stops the process when an allocation of the EXIF road fails: the failure cannot be reported through
// its plain results, and going on would write broken EXIF data. Active in every build type.
#pragma once

#include <cstdio>
#include <cstdlib>

#define HEIC_EXIF_ASSERT(condition)                                                                      \
    do {                                                                                                 \
        if (!(condition)) {                                                                              \
            std::fprintf(stderr, "Assertion failed: (%s), function %s, file %s, line %d.\n", #condition, \
                         __func__, __FILE__, __LINE__);                                                  \
            std::abort();                                                                                \
        }                                                                                                \
    } while (0)
