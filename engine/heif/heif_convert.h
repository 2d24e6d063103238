// HEIC to JPEG conversion: every top-level image of a HEIF file becomes one baseline JPEG file.
#pragma once

#include <string>
#include <vector>

// Decodes every top-level image of the HEIF file at inputPath and writes it as a JPEG file: outputPath itself
// for a single image, "-1", "-2", ... inserted before its last '.' for several, "-depth" for a depth image.
// Appends each image's name to writtenPaths just before that image is read (depth names are never listed).
// Quality -1 means 100. Returns false when the file is refused or an image cannot be read, decoded or written
// (the loop stops there); prints progress on standard output and failures on standard error.
bool OrmiloJpg(const char* inputPath, const char* outputPath, std::vector<std::string>& writtenPaths,
               int quality, bool embedExif);

// OrmiloJpg that also appends to orientations, for each listed image, the Orientation of its first Exif block
// as this very read of the file gives it (1 for an image without one), so that a caller can turn the decoded
// pixels upright without opening the file again.
bool OrmiloJpg(const char* inputPath, const char* outputPath, std::vector<std::string>& writtenPaths,
               int quality, bool embedExif, std::vector<int>& orientations);

// The name under which OrmiloJpg writes the depth image of every image for the output path: "-depth" inserted
// before its last '.'.
std::string DepthImagePath(const std::string& outputPath);
