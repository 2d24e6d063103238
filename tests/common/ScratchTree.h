// A fresh folder under the system's temporary folder (TMPDIR), removed with everything in it when the object
// goes. Both the making and the removal work on the names' bytes as the file system holds them, so entries
// whose names are not UTF-8 are removed as well.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace ormilo::test {

class ScratchTree {
  public:
    // The folder's name is prefix followed by six random characters.
    explicit ScratchTree(const std::string& prefix) {
        const std::filesystem::path parent = std::filesystem::temp_directory_path().lexically_normal();
        std::string name = (parent / (prefix + "XXXXXX")).native();
        if (mkdtemp(name.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
        path_ = name;
    }
    ~ScratchTree() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace ormilo::test
