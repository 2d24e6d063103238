// A JPEG file held as its marker sections: read from memory or a file, its EXIF data read or replaced,
// written back, and listed readably. Messages go to an optional libexif log under the domain "jpeg-data".
// Every function accepts null pointers and then does nothing, returns 0 or returns null.
#pragma once

#include <cstdint>
#include <vector>

#include <libexif/exif-data.h>
#include <libexif/exif-log.h>

#include "exif/ExifPtr.h"
#include "jpeg/JpegMarker.h"

struct JpegSection {
    int marker = 0;
    // APP1 sections: their EXIF data (one reference held).
    ExifDataPtr exif;
    // Other sections but SOI and EOI: the payload without its two length bytes.
    std::vector<unsigned char> content;
};

struct JpegData {
    std::vector<JpegSection> sections;
    // The entropy-coded data after the start-of-scan header; a progressive file's later scans and markers
    // too.
    std::vector<unsigned char> scanData;
    std::uint32_t referenceCount = 1;
    ExifLogPtr log;
};

// An empty container with one reference; null when memory runs out.
JpegData* JpegDataCreate();
JpegData* JpegDataFromBytes(const unsigned char* bytes, std::uint32_t size);
JpegData* JpegDataFromFile(const char* path);

// Appends the sections found in the bytes; stops at the first that does not fit in them.
void JpegDataParse(JpegData* data, const unsigned char* bytes, std::uint32_t size);
void JpegDataReadFile(JpegData* data, const char* path);

// The JPEG bytes in a new buffer the caller releases with free(); *buffer stays null after a failure.
void JpegDataSerialize(JpegData* data, unsigned char** buffer, std::uint32_t* size);
// 1 when the file was written whole, else 0; the file at path is replaced only by a complete one.
int JpegDataWriteFile(JpegData* data, const char* path);

void JpegDataRetain(JpegData* data);
// Drops one reference; the last one destroys the container.
void JpegDataRelease(JpegData* data);
// Frees the container whatever its reference count.
void JpegDataDestroy(JpegData* data);

// The listing of the sections on standard output.
void JpegDataPrint(JpegData* data);

// The EXIF data of the first APP1 section with a reference added for the caller, or null.
ExifData* JpegDataGetExif(JpegData* data);
// Stores the EXIF data in the first APP1 section, or inserts one after the first section.
void JpegDataSetExif(JpegData* data, ExifData* exif);
void JpegDataSetLog(JpegData* data, ExifLog* log);
// Appends one empty section.
void JpegDataAddSection(JpegData* data);
