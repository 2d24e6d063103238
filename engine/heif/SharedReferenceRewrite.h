// Narrows the item references that libheif before 1.18 refuses ("Too many auxiliary image references", "Too
// many thumbnail references", "Metadata not correctly assigned to image") but later releases accept: an
// 'auxl' or 'thmb' reference with several targets, a 'cdsc' reference with several targets or a target that
// is not an image. Phones write such references for images that refer both to the photo and to a gain map.
#pragma once

#include <cstdint>
#include <vector>

// Rewrites the 'iref' box of the root 'meta' box in place, keeping the file's size and every byte outside
// that box: each offending reference keeps one target (the primary image when it is among its targets, else
// its first image target), and the bytes that frees become one reference of the type "free", which libheif
// ignores. Returns false and leaves the bytes untouched when the file has no such reference, a reference
// names an item that does not exist or no image, a reference box's size is not the one its target count
// gives, there is more than one 'iref', the freed bytes are too few for a box, or the container is malformed.
bool RewriteSharedReferences(std::vector<uint8_t>& file);

// True when the message of a failed libheif read is one of the three refusals above.
bool IsSharedReferenceRefusal(const char* message);
