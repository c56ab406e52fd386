/*
 * Writes a fixture file, creating missing parent folders first, since the stream would not, and
 * returns its path as UTF-8.
 */
#include "fakes.h"

#include <fstream>

namespace qm::testing {

std::string TempTree::file(const std::string& relative, const std::string& content) const {
    std::filesystem::path p = root_ / PathOf(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return TextOf(p.make_preferred());
}

}  // namespace qm::testing
