#pragma once
// A registry value as the registry holds it: a type number and raw bytes (texts in UTF-16LE with their
// terminating NUL, integers as four little-endian bytes), so that a value of a kind we do not use is kept
// unchanged when the store is written back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

namespace RegistryType {
constexpr std::uint32_t Text = 1;        // REG_SZ
constexpr std::uint32_t ExpandText = 2;  // REG_EXPAND_SZ
constexpr std::uint32_t Binary = 3;      // REG_BINARY
constexpr std::uint32_t Integer = 4;     // REG_DWORD
}  // namespace RegistryType

struct RegistryValue {
    std::uint32_t type = RegistryType::Binary;
    std::string bytes;

    bool operator==(const RegistryValue&) const = default;
};

RegistryValue MakeTextValue(std::string_view utf8);
RegistryValue MakeIntegerValue(std::int32_t number);

// The text of a REG_SZ or REG_EXPAND_SZ value (the latter literally, nothing expanded), up to its first
// NUL; nullopt for any other type or bytes that are not UTF-16LE.
std::optional<std::string> TextOf(const RegistryValue& value);

// The number of a REG_DWORD value; nullopt for any other type or size.
std::optional<std::int32_t> IntegerOf(const RegistryValue& value);

// UTF-8 to UTF-16LE bytes and back. Invalid UTF-8 becomes U+FFFD; invalid UTF-16 yields nullopt.
std::string Utf8ToUtf16Le(std::string_view utf8);
std::optional<std::string> Utf16LeToUtf8(std::string_view bytes);

// The text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// ASCII case-insensitive equality: the registry's rule for key and value names.
bool SameName(std::string_view a, std::string_view b);

}  // namespace qm
