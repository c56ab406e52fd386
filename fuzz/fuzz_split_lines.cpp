// The redirecting runner's line splitter: however the output arrives in chunks, the same lines come out
// and the same partial line is left, and no reported line holds a control byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "redirect/console_runner.h"

namespace {

qm::TextStream Split(const std::vector<std::string_view>& chunks) {
    qm::TextStream stream;
    for (std::string_view chunk : chunks) {
        stream.bytes.append(chunk);
        qm::SplitStream(stream, [](const std::string& line) {
            for (char c : line)
                qm::fuzz::Require(static_cast<unsigned char>(c) >= 0x20, "no control byte in a line");
            return true;
        });
        qm::fuzz::Require(stream.readPosition == stream.bytes.size(), "every byte is consumed");
    }
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qm::fuzz::Cuts input = qm::fuzz::SplitInput(data, size);
    const std::vector<std::string_view> chunks = qm::fuzz::Pieces(input);
    const qm::TextStream whole = Split({input.data});
    const qm::TextStream cut = Split(chunks);
    qm::fuzz::Require(cut.lines == whole.lines, "the same lines however the chunks come");
    qm::fuzz::Require(cut.partialLine == whole.partialLine, "the same partial line is left");
    return 0;
}
