// The item references ('iref') and item properties ('iprp') of a meta box, as far as the checks of derived
// images need them: which images a derived image is made from ('dimg'), which images an auxiliary image
// (alpha, depth) belongs to ('auxl') and the spatial extents ('ispe') of each image.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/ByteRange.h"

struct ImageExtents {
    uint32_t width = 0;
    uint32_t height = 0;
};

struct ImageRelations {
    std::map<uint32_t, std::vector<uint32_t>> derivedFrom;  // item ID -> its 'dimg' inputs, in order
    std::map<uint32_t, std::vector<uint32_t>> auxiliaryTo;  // auxiliary item ID -> the images it belongs to
    std::map<uint32_t, ImageExtents> extents;               // item ID -> its first 'ispe' property
};

// Adds the 'dimg' and 'auxl' references of an 'iref' box's content; throws ContainerError when it is
// malformed.
void ParseItemReferences(ByteRange content, ImageRelations& relations);

// Adds the 'ispe' extents of an 'iprp' box's content; throws ContainerError when it is malformed.
void ParseItemProperties(ByteRange content, ImageRelations& relations);
