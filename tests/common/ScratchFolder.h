// A fresh folder under the system's temporary folder, removed with everything in it when the object goes;
// named with the standard library's paths and strings.
#pragma once

#include "common/ScratchTree.h"

#include <filesystem>
#include <iterator>
#include <string>

namespace ormilo::test {

class ScratchFolder {
  public:
    ScratchFolder() : tree_("ormilo-engine-") {}

    const std::filesystem::path& Path() const { return tree_.Path(); }
    std::string File(const std::string& name) const { return (Path() / name).string(); }
    size_t EntryCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Path()), {}));
    }

  private:
    ScratchTree tree_;
};

}  // namespace ormilo::test
