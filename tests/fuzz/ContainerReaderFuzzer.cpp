// The HEIF container reader over arbitrary bytes: initialising and reading every listed or located item
// may only ever end in a ContainerError.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "container/HevcImageFileReader.h"

namespace {

void ReadItem(const HevcImageFileReader& reader, uint32_t contextId, uint32_t itemId) {
    std::vector<uint8_t> data;
    try {
        reader.getItemData(contextId, itemId, data);
    } catch (const ContainerError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(bytes), size));
    HevcImageFileReader reader;
    try {
        reader.initialize(input);
    } catch (const ContainerError&) {
        return 0;
    }
    for (const auto& [contextId, context] : reader.getMetaBoxContexts()) {
        for (const auto& item : context.itemTypes) ReadItem(reader, contextId, item.first);
        for (const auto& item : context.itemLocations) ReadItem(reader, contextId, item.first);
    }
    return 0;
}
