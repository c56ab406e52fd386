#include "conversion/expand_entry.h"

#include <set>

#include "conversion/profile.h"
#include "platform/files.h"
#include "platform/text.h"

namespace qm {

namespace {

// Names are UTF-8: one character is one code point. A byte that is not part of a valid sequence stands
// for itself, above the Unicode range, so that it still matches only itself.
std::u32string CodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const auto code = DecodeUtf8(text, i)) {
            out.push_back(*code);
        } else {
            out.push_back(0x110000 + static_cast<unsigned char>(text[i]));
            ++i;
        }
    }
    return out;
}

// Letters match regardless of case: A to Z and the other letters of the Windows Western code page.
char32_t Folded(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À to Þ, not ×
    switch (c) {
        case 0x152:  // Œ
        case 0x160:  // Š
        case 0x17D:  // Ž
            return c + 1;
        case 0x178:  // Ÿ
            return 0xFF;
        default:
            return c;
    }
}

// The folders to search: the entry's own, then, when recursing, every subfolder level by level. Each real
// folder is taken once, so a symbolic link back up the tree ends instead of looping.
std::vector<std::string> FolderQueue(const Profile& profile, const std::string& root, bool recurse) {
    std::vector<std::string> queue{root};
    if (!recurse) return queue;
    std::set<FolderId> seen;
    if (auto id = IdentifyFolder(root)) seen.insert(*id);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // Copied: push_back below may move the queue's strings.
        const std::string folder = queue[i];
        for (const FolderEntry& entry : ListFolder(folder)) {
            if (!entry.isFolder || entry.name.starts_with('.')) continue;
            std::string sub = folder + entry.name + profile.separator;
            auto id = IdentifyFolder(sub);
            if (!id || !seen.insert(*id).second) continue;
            queue.push_back(std::move(sub));
        }
    }
    return queue;
}

}  // namespace

bool MatchesMask(std::string_view maskText, std::string_view nameText) {
    const std::u32string mask = CodePoints(maskText);
    const std::u32string name = CodePoints(nameText);
    std::size_t m = 0, n = 0;
    // Where the last "*" stood and how much of the name it has taken so far, for backtracking.
    std::size_t starMask = std::u32string::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == U'*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == U'?' || Folded(mask[m]) == Folded(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::u32string::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == U'*') ++m;
    return m == mask.size();
}

std::vector<std::string> ExpandEntry(const std::string& entry, bool recurse) {
    const Profile& profile = HostProfile();
    const std::string root = EntryFolderPart(profile, entry);
    const std::string mask = entry.substr(root.size());
    std::vector<std::string> files;
    if (mask.empty()) return files;
    for (const std::string& folder : FolderQueue(profile, root, recurse)) {
        for (const FolderEntry& found : ListFolder(folder)) {
            if (MatchesMask(mask, found.name)) files.push_back(folder + found.name);
        }
    }
    return files;
}

}  // namespace qm
