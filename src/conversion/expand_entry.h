#pragma once
// An entry of the list (a folder followed by a mask, or one file) expanded into the paths it names.

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// "*" any run of characters, dots included; "?" one character; letters regardless of case; everything
// else literal.
bool MatchesMask(std::string_view mask, std::string_view name);

// The names in the order a Windows folder lists them: by their upper-case forms (A to Z and the other
// letters of the Western code page), code point by code point; ties by the names themselves.
std::vector<std::string> ListingOrder(std::vector<std::string> names);

// The matches of the entry's folder, then, when `recurse` is set, of its subfolders level by level in
// listing order (ListingOrder). Hidden folders (names beginning with ".") are left out and no real folder is
// searched twice. A folder that is missing or cannot be listed contributes nothing. An entry without folder
// part is searched in the current folder and yields bare names.
std::vector<std::string> ExpandEntry(const std::string& entry, bool recurse);

}  // namespace qm
