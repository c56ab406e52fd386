// The UTF-8 decoder: any bytes decode to code points or are refused where they are malformed, never read
// past the text's end, and agree with the validity test; the incomplete tail of a cut character is found
// exactly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/text.h"
#include "settings/registry_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool valid = true;
    std::vector<std::size_t> starts;  // where each character of a valid text begins
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t before = pos;
        const auto code = qm::DecodeUtf8(text, pos);
        if (!code) {
            qm::fuzz::Require(pos == before, "a refused sequence leaves the position");
            valid = false;
            ++pos;
            continue;
        }
        qm::fuzz::Require(pos > before && pos <= text.size() && pos - before <= 4, "a sequence is 1 to 4 bytes");
        qm::fuzz::Require(*code <= 0x10FFFF && (*code < 0xD800 || *code > 0xDFFF), "a code point of Unicode");
        starts.push_back(before);
    }
    qm::fuzz::Require(valid == qm::IsValidUtf8(text), "the decoder and the validity test agree");
    qm::fuzz::Require(qm::IncompleteUtf8Tail(text) <= 3, "at most three bytes wait");
    if (!valid) return 0;
    qm::fuzz::Require(qm::IncompleteUtf8Tail(text) == 0, "a whole text has nothing incomplete");
    // Cut anywhere inside its last character: exactly the cut character's bytes wait.
    if (!starts.empty()) {
        const std::size_t last = starts.back();
        for (std::size_t end = last + 1; end < text.size(); ++end)
            qm::fuzz::Require(qm::IncompleteUtf8Tail(text.substr(0, end)) == end - last, "a cut character waits whole");
    }
    return 0;
}
