#include "road/ExifOrientation.h"

#include "exif/ExifBlockOrientation.h"
#include "heif/HeifPtr.h"

#include <QColorSpace>
#include <QFile>
#include <QTransform>

#include <algorithm>

namespace {

int HandleOrientation(const heif_image_handle* handle) {
    heif_item_id blockId = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &blockId, 1) < 1) return 1;
    std::vector<std::uint8_t> block(heif_image_handle_get_metadata_size(handle, blockId));
    if (block.empty() || heif_image_handle_get_metadata(handle, blockId, block.data()).code != heif_error_Ok)
        return 1;
    return ExifBlockOrientation(block.data(), block.size());
}

}  // namespace

std::vector<int> ReadExifOrientations(const QString& heicPath) {
    HeifContextPtr context(heif_context_alloc());
    if (!context ||
        heif_context_read_from_file(context.get(), QFile::encodeName(heicPath).constData(), nullptr).code !=
            heif_error_Ok)
        return {};
    std::vector<heif_item_id> ids(std::max(0, heif_context_get_number_of_top_level_images(context.get())));
    const int listed =
        heif_context_get_list_of_top_level_image_IDs(context.get(), ids.data(), static_cast<int>(ids.size()));
    ids.resize(std::clamp<std::size_t>(listed, 0, ids.size()));
    std::vector<int> orientations;
    for (heif_item_id id : ids) {
        heif_image_handle* rawHandle = nullptr;
        if (heif_context_get_image_handle(context.get(), id, &rawHandle).code != heif_error_Ok) {
            orientations.push_back(1);
            continue;
        }
        const HeifHandlePtr handle(rawHandle);
        orientations.push_back(HandleOrientation(handle.get()));
    }
    return orientations;
}

QImage OrientUpright(const QImage& image, int orientation) {
    QImage upright;
    switch (orientation) {
        case 2:
            upright = image.mirrored(true, false);
            break;
        case 3:
            upright = image.transformed(QTransform().rotate(180));
            break;
        case 4:
            upright = image.mirrored(false, true);
            break;
        case 5:
            upright = image.transformed(QTransform().rotate(90)).mirrored(true, false);
            break;
        case 6:
            upright = image.transformed(QTransform().rotate(90));
            break;
        case 7:
            upright = image.transformed(QTransform().rotate(270)).mirrored(true, false);
            break;
        case 8:
            upright = image.transformed(QTransform().rotate(270));
            break;
        default:
            return image;
    }
    upright.setColorSpace(image.colorSpace());
    return upright;
}
