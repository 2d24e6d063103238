// Replays inputs through a fuzz target without libFuzzer, so that the plain and sanitizer builds run every
// seed and every input a fuzzer once found as an ordinary test. Each file named, and each file in each
// folder named (one level deep), is handed to LLVMFuzzerTestOneInput once, in a buffer of exactly its size;
// a folder that does not exist is passed over with a note (the third-party samples may be absent). A replay
// that found no input at all fails, since it tested nothing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/MappedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

void Replay(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadRegularFile(path.c_str());
    const auto copy = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
}

std::vector<std::filesystem::path> Inputs(const std::filesystem::path& named) {
    std::error_code error;
    if (!std::filesystem::is_directory(named, error)) return {named};
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(named, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (!std::filesystem::exists(argv[i], error)) {
            std::fprintf(stderr, "replay: %s does not exist, passed over\n", argv[i]);
            continue;
        }
        for (const std::filesystem::path& input : Inputs(argv[i])) {
            Replay(input);
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::fprintf(stderr,
                     "replay: FAILED, no input ran (every file or folder named is missing or empty)\n");
        return 1;
    }
    std::fprintf(stderr, "replay: %zu inputs ran clean\n", replayed);
    return 0;
}
