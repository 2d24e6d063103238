// The iref narrowing and the checks of derived images (overlay offsets, grid coverage) over arbitrary bytes:
// none may read outside the input, a rewrite keeps the size, and a refused rewrite leaves every byte as it
// was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "container/ContainerError.h"
#include "heif/DerivedImageGuard.h"
#include "heif/OverlayGuard.h"
#include "heif/SharedReferenceRewrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::vector<uint8_t> original(bytes, bytes + size);
    std::vector<uint8_t> file = original;
    const bool rewritten = RewriteSharedReferences(file);
    if (rewritten ? file.size() != original.size() : file != original) __builtin_trap();
    HasNegativeOverlayOffset(original);
    try {
        DerivedImageRefusals(original, true);
    } catch (const ContainerError&) {
    }
    return 0;
}
