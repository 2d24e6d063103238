// Thrown when an ISO base media file (HEIF) is malformed, or when one of its items cannot be read. It is the
// byte reader's error, so that a read past the end of a box is caught as a malformed container.
#pragma once

#include "base/ByteRange.h"

using ContainerError = ByteRangeError;
