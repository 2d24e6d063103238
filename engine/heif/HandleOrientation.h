// The EXIF Orientation of an image as the conversion reads it, from the image's own handle.
#pragma once

#include <libheif/heif.h>

// The Orientation (1 to 8) of the image's first Exif block; 1 for an image without one or with an unreadable
// one.
int HandleOrientation(const heif_image_handle* handle);
