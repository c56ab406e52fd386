// The mask matcher: any mask and name are decided in time bounded by their sizes (the run's -timeout
// catches a blow-up), a name matches itself as a mask, "*" matches every name, and the case of the
// letters A to Z never matters.

#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/expand_entry.h"
#include "fuzz_support.h"

namespace {

std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // The mask, a NUL, then the name.
    const std::size_t nul = all.find('\0');
    const std::string mask(all.substr(0, nul));
    const std::string name(nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1));
    const bool matches = qm::MatchesMask(mask, name);
    qm::fuzz::Require(qm::MatchesMask(Lowered(mask), Lowered(name)) == matches, "the case of A to Z never matters");
    qm::fuzz::Require(qm::MatchesMask(name, name), "a name matches itself");
    qm::fuzz::Require(qm::MatchesMask("*", name), "a star matches every name");
    return 0;
}
