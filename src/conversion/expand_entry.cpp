#include "conversion/expand_entry.h"

#include <algorithm>
#include <set>
#include <utility>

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
    c = LowerAsciiLetter(c);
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

// The upper-case form of the same letters, for the listing order.
char32_t Upper(char32_t c) {
    c = UpperAsciiLetter(c);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à to þ, not ÷
    switch (c) {
        case 0x153:  // œ
        case 0x161:  // š
        case 0x17E:  // ž
            return c - 1;
        case 0xFF:  // ÿ
            return 0x178;
        default:
            return c;
    }
}

std::u32string UpperForm(std::string_view name) {
    std::u32string form = CodePoints(name);
    for (char32_t& c : form) c = Upper(c);
    return form;
}

// Sorted as a Windows folder lists names: by their upper-case forms, code point by code point, ties by
// the names themselves.
template <typename Item, typename NameOf>
void SortInListingOrder(std::vector<Item>& items, NameOf nameOf) {
    std::vector<std::pair<std::u32string, std::size_t>> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keys.emplace_back(UpperForm(nameOf(items[i])), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return nameOf(items[a.second]) < nameOf(items[b.second]);
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys) sorted.push_back(std::move(items[key.second]));
    items = std::move(sorted);
}

// The system's own order is a hash order that differs from folder to folder.
std::vector<FolderEntry> SortedListing(const std::string& folder) {
    std::vector<FolderEntry> entries = ListFolder(folder);
    SortInListingOrder(entries, [](const FolderEntry& entry) -> const std::string& { return entry.name; });
    return entries;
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

std::vector<std::string> ListingOrder(std::vector<std::string> names) {
    SortInListingOrder(names, [](const std::string& name) -> const std::string& { return name; });
    return names;
}

std::vector<std::string> ExpandEntry(const std::string& entry, bool recurse) {
    const Profile& profile = HostProfile();
    const std::string root = EntryFolderPart(profile, entry);
    const std::string mask = entry.substr(root.size());
    std::vector<std::string> files;
    if (mask.empty()) return files;
    // The folders come level by level: each one's matches, while its subfolders join the end of the queue.
    // Each real folder is taken once, so a symbolic link back up the tree ends instead of looping.
    std::vector<std::string> queue{root};
    std::set<FolderId> seen;
    if (recurse) {
        if (auto id = IdentifyFolder(root)) seen.insert(*id);
    }
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // Copied: push_back below may move the queue's strings.
        const std::string folder = queue[i];
        for (const FolderEntry& found : SortedListing(folder)) {
            if (recurse && found.isFolder && !found.hidden) {
                std::string sub = folder + found.name + profile.separator;
                auto id = IdentifyFolder(sub);
                if (id && seen.insert(*id).second) queue.push_back(std::move(sub));
            }
            if (MatchesMask(mask, found.name)) files.push_back(folder + found.name);
        }
    }
    return files;
}

}  // namespace qm
