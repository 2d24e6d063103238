// Making and reading the libheif context that a conversion decodes from.
#pragma once

#include <cstdint>
#include <vector>

#include "heif/HeifPtr.h"

// A new context that decodes grid tiles with one thread per core; null when it cannot be made.
HeifContextPtr NewDecodingContext();

// Reads the file at path into context. With libheif before 1.18, a file refused only for item references
// that later releases accept is read once more, into a new context, from memory with those references
// narrowed (RewriteSharedReferences); its bytes are then kept in fileBytes, which must outlive the context.
// The file itself is never changed. When that second read is not possible or fails, the first error stands.
heif_error ReadHeifFile(HeifContextPtr& context, const char* path, std::vector<uint8_t>& fileBytes);
