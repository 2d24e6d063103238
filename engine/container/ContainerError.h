// Thrown when an ISO base media file (HEIF) is malformed, or when one of its items cannot be read.
#pragma once

#include <stdexcept>

class ContainerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
