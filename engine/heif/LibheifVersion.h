// The release of the libheif library loaded at run time, which may differ from the headers built against.
#pragma once

#include <libheif/heif.h>

inline bool LibheifOlderThan(int major, int minor) {
    const int loadedMajor = heif_get_version_number_major();
    return loadedMajor < major || (loadedMajor == major && heif_get_version_number_minor() < minor);
}
