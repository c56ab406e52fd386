#pragma once
// What the fuzz targets share: a property that fails stops the run with a message, as a crash would.

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace qm::fuzz {

// libFuzzer saves the input that made the property fail.
inline void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// Splits the fuzzer's input into the data and the places to cut it: the first byte says how many of the
// last bytes are cut points (each cuts after that many bytes of what is left).
struct Cuts {
    std::string_view data;
    std::string_view points;
};

inline Cuts SplitInput(const unsigned char* bytes, std::size_t size) {
    std::string_view all(reinterpret_cast<const char*>(bytes), size);
    if (all.empty()) return {};
    const std::size_t count = static_cast<unsigned char>(all.front()) % 16;
    all.remove_prefix(1);
    const std::size_t taken = count < all.size() ? count : all.size();
    return {all.substr(0, all.size() - taken), all.substr(all.size() - taken)};
}

// The data cut at the points, each point the length of the next piece; the rest is the last piece.
inline std::vector<std::string_view> Pieces(const Cuts& input) {
    std::string_view rest = input.data;
    std::vector<std::string_view> pieces;
    for (unsigned char point : input.points) {
        const std::size_t at = point < rest.size() ? point : rest.size();
        pieces.push_back(rest.substr(0, at));
        rest.remove_prefix(at);
    }
    pieces.push_back(rest);
    return pieces;
}

}  // namespace qm::fuzz
