// Derived images that must not reach libheif's decoder: overlays that this libheif release clips wrongly
// (OverlayGuard.h) and grids whose tiles cannot cover their canvas (GridCoverage.h). Both are found from the
// container's item descriptions alone, read once per file without the coded images.
#pragma once

#include <cstdint>
#include <span>
#include <map>
#include <string>

class DerivedImageGuard {
  public:
    // Reads the container at path and notes the derived images it must refuse; overlays only with libheif
    // before 1.21. Notes nothing when the container cannot be read.
    explicit DerivedImageGuard(const char* path);

    // Why the item must not be handed to the decoder; null when it may be.
    const char* Refusal(uint32_t itemId) const;
    bool Refuses(uint32_t itemId) const { return Refusal(itemId) != nullptr; }

  private:
    std::map<uint32_t, const char*> refused_;
};

// The derived images of the container that must be refused, each with its reason; overlays are
// judged only when checkOverlays is true. Throws ContainerError when the container is malformed.
std::map<uint32_t, const char*> DerivedImageRefusals(std::span<const uint8_t> container, bool checkOverlays);
