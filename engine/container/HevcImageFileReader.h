// A reader of the HEIF container (ISO/IEC 23008-12 over ISO/IEC 14496-12) that gives what the EXIF
// extraction needs: the items of the file-level meta box with their types, and the bytes of one item.
// It parses ftyp and the root meta box (hdlr, pitm, iinf/infe, iloc, idat, and of iref and iprp what the
// checks of derived images need); every other box is skipped.
// Every size, count and offset is checked before use; a malformed container or item throws ContainerError.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/ContainerError.h"
#include "container/ImageRelations.h"

// Where the bytes of an item lie: in the file (construction method 0) or in the meta box's idat
// (construction method 1), as a list of extents relative to the base offset.
struct ItemExtent {
    uint64_t offset = 0;
    uint64_t length = 0;  // 0: to the end of the file or of the idat
};

struct ItemLocation {
    uint8_t constructionMethod = 0;
    uint16_t dataReferenceIndex = 0;
    uint64_t baseOffset = 0;
    std::vector<ItemExtent> extents;
};

// A byte span of the file, from its start.
struct FileSpan {
    size_t offset = 0;
    size_t size = 0;
};

// What one meta box says about its items.
struct MetaBoxContext {
    std::string handlerType;
    std::optional<uint32_t> primaryItemId;
    std::map<uint32_t, std::string> itemTypes;  // item ID -> four-character item type ("" for infe v0/v1)
    std::map<uint32_t, ItemLocation> itemLocations;
    std::optional<FileSpan> idat;
    ImageRelations relations;  // from iref and iprp; cleared when one of them is malformed
};

struct FileProperties {
    uint32_t rootLevelMetaBoxContextId = 0;
};

class HevcImageFileReader {
  public:
    // The context id of the file-level meta box.
    static constexpr uint32_t kRootMetaBoxContextId = 0;

    // Reads the whole stream and parses its root boxes. The first box must be ftyp; a file without a meta box
    // has no context; root boxes cut off by the end of the file after the meta box are ignored. Throws
    // ContainerError on a malformed container and then keeps what it held before.
    void initialize(std::istream& input);
    void initialize(const std::string& fileName);
    // The same over bytes that the reader only views: they must outlive every later call.
    void initialize(std::span<const uint8_t> fileBytes);

    const FileProperties& getFileProperties() const { return fileProperties_; }
    const std::map<uint32_t, MetaBoxContext>& getMetaBoxContexts() const { return metaBoxContexts_; }

    // Replaces data with the bytes of the item, its extents joined in order. Throws ContainerError when the
    // context or the item's location is unknown, the data lies outside the file or the idat, or the item's
    // data is stored in a way this reader does not support (another file, construction method 2).
    void getItemData(uint32_t contextId, uint32_t itemId, std::vector<uint8_t>& data) const;

  private:
    void Adopt(std::vector<uint8_t> ownedBytes);

    std::vector<uint8_t> ownedBytes_;  // the bytes read from a stream or a file, which fileBytes_ views
    std::span<const uint8_t> fileBytes_;
    FileProperties fileProperties_;
    std::map<uint32_t, MetaBoxContext> metaBoxContexts_;
};
