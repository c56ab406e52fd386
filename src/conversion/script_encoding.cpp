#include "conversion/script_encoding.h"

#include "platform/text.h"

namespace qm {

EncodedScript EncodeScript(const Profile& profile, std::string_view text, const CharacterEncoder& encode) {
    EncodedScript script;
    if (profile.kind == ProfileKind::Posix) {
        script.bytes = text;
        return script;
    }
    std::string run;  // characters waiting for a variable
    auto flushRun = [&] {
        if (run.empty()) return;
        const std::string name =
            std::string(kScriptTextVariable) + std::to_string(script.variables.size() + 1);
        script.variables.push_back(name + "=" + run);
        script.bytes += '%' + name + '%';
        run.clear();
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        std::optional<std::string> bytes;
        if (DecodeUtf8(text, pos)) {
            bytes = encode(text.substr(start, pos - start));
        } else {
            // A malformed byte cannot name a file; it goes over as U+FFFD, as the system would convert it.
            ++pos;
            run += "\xEF\xBF\xBD";
            continue;
        }
        if (bytes) {
            flushRun();
            script.bytes += *bytes;
        } else {
            run.append(text.substr(start, pos - start));
        }
    }
    flushRun();
    return script;
}

}  // namespace qm
