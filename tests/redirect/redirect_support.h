/*
 * Creates a uniquely named folder on construction and removes the tree on destruction, so it lasts
 * just as long as the object.
 */
#pragma once
// A temporary folder for the runner tests, removed with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <stdexcept>

namespace qm {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-redirect-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        // Resolves symbolic links, so the path equals what a child started there prints as its
        // working directory.
        path_ = std::filesystem::canonical(pattern);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace qm
