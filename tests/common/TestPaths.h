// Locations of the generated fixtures and of the third-party samples, for every test.
#pragma once

#include <filesystem>
#include <string>

namespace ormilo::test {

inline std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(ORMILO_FIXTURE_DIR) / name;
}

inline std::filesystem::path SamplePath(const std::string& name) {
    return std::filesystem::path(ORMILO_SAMPLES_DIR) / name;
}

inline bool SamplesPresent() { return std::filesystem::is_directory(ORMILO_SAMPLES_DIR); }

}  // namespace ormilo::test

// GoogleTest: skip the current test with a visible message when the samples folder is absent.
#define ORMILO_REQUIRE_SAMPLES()                                                           \
    do {                                                                                   \
        if (!ormilo::test::SamplesPresent())                                               \
            GTEST_SKIP() << "third-party samples not found at " ORMILO_SAMPLES_DIR;        \
    } while (0)
