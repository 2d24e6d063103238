/*
 * Takes the orientation from the first listed Exif block, or 1, EXIF's upright value, when none
 * can be read.
 */
#include "heif/HandleOrientation.h"

#include <cstdint>
#include <vector>

#include "exif/ExifBlockOrientation.h"

int HandleOrientation(const heif_image_handle* handle) {
    heif_item_id blockId = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &blockId, 1) < 1) return 1;
    std::vector<std::uint8_t> block(heif_image_handle_get_metadata_size(handle, blockId));
    // Emptiness is tested first because an empty vector's data() may be null.
    if (block.empty() || heif_image_handle_get_metadata(handle, blockId, block.data()).code != heif_error_Ok)
        return 1;
    return ExifBlockOrientation(block.data(), block.size());
}
