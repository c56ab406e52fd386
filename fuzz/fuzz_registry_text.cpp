// The settings file's text form: reading any bytes never crashes, and what is read is what is written:
// read, write, read gives the same tree, and writing that tree again gives the same text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "settings/registry_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto tree = qm::ParseRegistryText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!tree) return 0;
    const std::string written = qm::FormatRegistryText(*tree);
    const auto again = qm::ParseRegistryText(written);
    qm::fuzz::Require(again.has_value(), "a written file reads as a registry file");
    qm::fuzz::Require(*again == *tree, "read, write, read gives the same tree");
    qm::fuzz::Require(qm::FormatRegistryText(*again) == written, "the same tree is written as the same text");
    return 0;
}
