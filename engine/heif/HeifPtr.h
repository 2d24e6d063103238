// Owning pointers for libheif objects, each released with the library's own free function.
#pragma once

#include <libheif/heif.h>

#include "base/CHandle.h"

using HeifContextPtr = CHandle<heif_context, heif_context_free>;
using HeifHandlePtr = CHandle<heif_image_handle, heif_image_handle_release>;
using HeifImagePtr = CHandle<heif_image, heif_image_release>;
using HeifDecodingOptionsPtr = CHandle<heif_decoding_options, heif_decoding_options_free>;
