// Factories of an initialised HEIF container reader.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "container/HevcImageFileReader.h"

// Each makes a reader and initialises it from the file or the stream. When initialisation throws, the
// reader is destroyed and the ContainerError goes on to the caller.
std::unique_ptr<HevcImageFileReader> MakeHeifReader(const std::string& fileName);
std::unique_ptr<HevcImageFileReader> MakeHeifReader(std::istream& input);
