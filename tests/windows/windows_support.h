#pragma once
// What the Windows tests share: the build's folders as Wine sees them, and files read and written by UTF-8
// names.

#include <windows.h>
// The program's message-box role has the name that windows.h takes for a macro.
#undef MessageBox

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "conversion/fakes.h"

namespace qm::testing {

// A path of the Linux build machine as Wine's drive Z: shows it.
inline std::string WindowsPathOf(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

// The build folder's file as the tests under Wine reach it.
inline std::string BuildFile(const std::string& relative) {
    return WindowsPathOf(std::string(QM_BINARY_DIR) + "/" + relative);
}

inline std::optional<std::string> ReadFileText(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void CopyFileTo(const std::string& from, const std::string& to) {
    std::filesystem::create_directories(PathOf(to).parent_path());
    std::filesystem::copy_file(PathOf(from), PathOf(to), std::filesystem::copy_options::overwrite_existing);
}

}  // namespace qm::testing
