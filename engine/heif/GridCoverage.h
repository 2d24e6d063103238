// Whether the tiles of a grid image ('grid') can cover its canvas. libheif allocates the whole canvas before
// it decodes a tile, so a grid of one small tile that declares a canvas of 32000x32000 would take gigabytes
// for a file of a few hundred bytes; such a grid is malformed and refused before decoding.
#pragma once

#include <cstdint>
#include <vector>

#include "container/ImageRelations.h"

// True when the grid description (version, flags, rows - 1, columns - 1, output width and height, 16-bit or,
// with flags bit 0, 32-bit) asks for a canvas wider than columns x tile width or higher than rows x tile
// height. A description too short for its fields gives false: libheif refuses it without decoding.
bool GridLeavesCanvasUncovered(const std::vector<uint8_t>& description, const ImageExtents& tile);
