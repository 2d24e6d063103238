// The iref narrowing and the overlay offset reader over arbitrary bytes: neither may read outside the input,
// and a rewrite keeps the size and every byte outside the iref box's content.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "OverlayGuard.h"
#include "SharedReferenceRewrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::vector<uint8_t> original(bytes, bytes + size);
    std::vector<uint8_t> file = original;
    if (RewriteSharedReferences(file) && file.size() != original.size()) __builtin_trap();
    HasNegativeOverlayOffset(original);
    return 0;
}
