// The JPEG marker codes: their short names and descriptions.
#pragma once

inline constexpr int JpegMarkerSOI = 0xD8;
inline constexpr int JpegMarkerEOI = 0xD9;
inline constexpr int JpegMarkerSOS = 0xDA;
inline constexpr int JpegMarkerAPP1 = 0xE1;
// The range of marker codes a section may carry.
inline constexpr int JpegMarkerFirst = 0xC0;
inline constexpr int JpegMarkerLast = 0xFE;

struct JpegMarkerEntry {
    int marker;
    const char* name;
    const char* description;
};

// 62 entries, then an end entry {0, nullptr, nullptr}.
extern const JpegMarkerEntry JpegMarkerTable[];

// The name or description of a marker code; null for a code the table does not list.
const char* JpegMarkerName(int code);
const char* JpegMarkerDescription(int code);
