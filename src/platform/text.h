#pragma once
// Small text helpers shared by the tiers.

#include <string>
#include <string_view>

namespace qm {

// The text enclosed in `quote` on both sides.
inline std::string Enclosed(std::string_view text, char quote = '"') {
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    out.append(text);
    out += quote;
    return out;
}

}  // namespace qm
