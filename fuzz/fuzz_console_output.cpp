// The process output's byte rules: however the same bytes come in blocks, the lines completed by a line
// feed and the line left at the reader's end are the same; only the reports at the blocks' ends differ.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/conversion_process.h"

namespace {

// The reports made at line feeds, and the report at the reader's end (empty when there is none).
struct Lines {
    std::vector<std::string> completed;
    std::string atTheEnd;
    bool operator==(const Lines&) const = default;
};

Lines Parse(const std::vector<std::string_view>& blocks) {
    qm::ConsoleOutputParser parser;
    parser.Reset();
    Lines lines;
    for (std::string_view block : blocks) {
        std::vector<std::string> reports;
        parser.ParseBlock(block, [&](const std::string& line, bool) { reports.push_back(line); });
        qm::fuzz::Require(!reports.empty(), "every block ends with a report");
        reports.pop_back();  // the block's end
        lines.completed.insert(lines.completed.end(), reports.begin(), reports.end());
    }
    parser.Finish([&](const std::string& line, bool) { lines.atTheEnd = line; });
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qm::fuzz::Cuts input = qm::fuzz::SplitInput(data, size);
    // As the reader takes them: blocks of at most 1024 bytes.
    std::vector<std::string_view> whole;
    for (std::string_view left = input.data; !left.empty();
         left.remove_prefix(std::min<std::size_t>(left.size(), 1024)))
        whole.push_back(left.substr(0, 1024));
    qm::fuzz::Require(Parse(qm::fuzz::Pieces(input)) == Parse(whole),
                      "the completed lines do not depend on the blocks");
    return 0;
}
