#pragma once
// The script's text as the command interpreter reads it. A POSIX shell reads UTF-8 as written. cmd reads
// a batch file in the console's code page, which lacks most characters: a run of characters it cannot
// hold is handed over in an environment variable instead, which cmd keeps in UTF-16, and the script names
// the variable. The variable's value holds no character that cmd treats specially, so expanding it inside
// or outside quotes changes nothing else of the line.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/profile.h"

namespace qm {

// The variables are named this, then 1, 2, ...
inline constexpr std::string_view kScriptTextVariable = "QUILLMERE_TEXT_";

struct EncodedScript {
    std::string bytes;
    std::vector<std::string> variables;  // NAME=value, for the interpreter's environment
};

// One character (its UTF-8 bytes) in the script's code page; nullopt when the code page has none.
using CharacterEncoder = std::function<std::optional<std::string>(std::string_view character)>;

// The POSIX profile's text stays as it is. The Windows profile's text is encoded character by character;
// each run of characters that `encode` refuses (and each malformed byte) becomes %NAME% of a variable that
// holds the run.
EncodedScript EncodeScript(const Profile& profile, std::string_view text, const CharacterEncoder& encode);

}  // namespace qm
