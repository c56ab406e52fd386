#pragma once
// The registry text form of the settings file: "REGEDIT4", then one "[key]" line per key followed by its
// values, "name"="text", "name"=dword:0000002a, or "name"=hex(N):bytes for everything else.

#include <optional>
#include <string>
#include <string_view>

#include "settings/registry_tree.h"

namespace qm {

// The keys and values of a registry text file. Lines it does not understand are skipped, and so is a value
// cut off by the end of the file. nullopt when the content is not a registry text file at all: its first
// line is not a known header, or it is not UTF-8 text (NUL bytes, invalid sequences); or when it is
// damaged beyond what a settings file holds (a key path of more than 256 levels).
std::optional<RegistryNode> ParseRegistryText(std::string_view content);

// The text of a whole tree, hives at the top level, that reads back as the same tree. Texts holding a
// control character are written as hex(1) bytes, so that every value stays on one line.
std::string FormatRegistryText(const RegistryNode& root);

}  // namespace qm
