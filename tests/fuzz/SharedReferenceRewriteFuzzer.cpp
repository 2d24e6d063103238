// The iref narrowing and the overlay offset reader over arbitrary bytes: neither may read outside the input,
// a rewrite keeps the size, and a refused rewrite leaves every byte as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "heif/OverlayGuard.h"
#include "heif/SharedReferenceRewrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::vector<uint8_t> original(bytes, bytes + size);
    std::vector<uint8_t> file = original;
    const bool rewritten = RewriteSharedReferences(file);
    if (rewritten ? file.size() != original.size() : file != original) __builtin_trap();
    HasNegativeOverlayOffset(original);
    return 0;
}
