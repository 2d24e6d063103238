/*
 * Both factories share one template, so a reader is handed out only after initialize has returned.
 */
#include "container/MakeHeifReader.h"

namespace {

// Source deduces to const std::string or std::istream, so one reference parameter serves both.
template <typename Source>
std::unique_ptr<HevcImageFileReader> MakeInitialisedReader(Source& source) {
    auto reader = std::make_unique<HevcImageFileReader>();
    reader->initialize(source);
    return reader;
}

}  // namespace

std::unique_ptr<HevcImageFileReader> MakeHeifReader(const std::string& fileName) {
    return MakeInitialisedReader(fileName);
}

std::unique_ptr<HevcImageFileReader> MakeHeifReader(std::istream& input) {
    return MakeInitialisedReader(input);
}
