// The runner's command-line splitter: any text either splits into words or is refused with the
// invalid-argument error; and the words, each quoted for the shell and joined again, split into the same
// words.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/profile.h"
#include "conversion/quoting.h"
#include "fuzz_support.h"
#include "platform/os_error.h"
#include "redirect/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    try {
        words = qm::SplitCommandLine(line);
    } catch (const qm::OsError& e) {
        qm::fuzz::Require(e.code() == EINVAL, "a refused line is an invalid argument");
        return 0;
    }
    std::string joined;
    for (const std::string& word : words) {
        if (!joined.empty()) joined += ' ';
        joined += qm::QuoteArgument(qm::PosixProfile(), word);
    }
    qm::fuzz::Require(qm::SplitCommandLine(joined) == words, "quoted words split into the same words");
    return 0;
}
