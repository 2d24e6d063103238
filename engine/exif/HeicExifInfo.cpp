#include "exif/HeicExifInfo.h"

#include <utility>

// libstdc++ leaves a moved-from std::string empty, which is what the record promises its source.
HeicExifInfo::HeicExifInfo(HeicExifInfo&& other) noexcept : HeicExifFields(std::move(other)) {}

HeicExifInfo::HeicExifInfo(HeicExifInfo&& parsed, bool valid) noexcept : HeicExifInfo(std::move(parsed)) {
    Valid = valid;
}

HeicExifInfo& HeicExifInfo::operator=(HeicExifInfo&& other) noexcept {
    HeicExifFields::operator=(std::move(other));
    return *this;
}

void HeicExifInfo::Clear() { static_cast<HeicExifFields&>(*this) = HeicExifFields{}; }
