#include "conversion/expand_entry.h"

#include <set>

#include "conversion/profile.h"
#include "platform/files.h"

namespace qm {

namespace {

char Folded(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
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

bool MatchesMask(std::string_view mask, std::string_view name) {
    std::size_t m = 0, n = 0;
    // Where the last "*" stood and how much of the name it has taken so far, for backtracking.
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || Folded(mask[m]) == Folded(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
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
