// Owning pointers for libexif objects, each holding one reference released with the library's unref function.
#pragma once

#include <memory>

#include <libexif/exif-data.h>
#include <libexif/exif-log.h>

struct ExifDataUnref {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
struct ExifLogUnref {
    void operator()(ExifLog* log) const { exif_log_unref(log); }
};

using ExifDataPtr = std::unique_ptr<ExifData, ExifDataUnref>;
using ExifLogPtr = std::unique_ptr<ExifLog, ExifLogUnref>;
