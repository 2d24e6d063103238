// Owning pointers for libexif objects, each holding one reference released with the library's unref function.
#pragma once

#include <libexif/exif-data.h>
#include <libexif/exif-log.h>

#include "base/CHandle.h"

using ExifDataPtr = CHandle<ExifData, exif_data_unref>;
using ExifLogPtr = CHandle<ExifLog, exif_log_unref>;
