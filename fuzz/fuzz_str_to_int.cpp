// The page fields' whole numbers: leading blanks, an optional sign, then decimal digits, or hexadecimal
// ones after "$", "x", "X" or "0x", nothing after them, within a signed 32-bit integer. Anything else is
// the conversion error naming the text; nothing else is ever thrown.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "conversion/conversion_error.h"
#include "fuzz_support.h"

namespace {

bool Digits(std::string_view digits, int base, std::int64_t& value) {
    if (digits.empty()) return false;
    value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        value = value * base + digit;
        if (value > (std::int64_t{1} << 32)) return false;  // far out of range anyway
    }
    return true;
}

// What the text reads as by the rule, or nothing.
std::optional<std::int64_t> ByTheRule(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with("$") || text.starts_with("x") || text.starts_with("X")) {
        base = 16;
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    if (!Digits(text, base, value)) return std::nullopt;
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int64_t> expected = ByTheRule(text);
    try {
        const int value = qm::StrToInt(text);
        qm::fuzz::Require(expected.has_value(), "only a whole number by the rule is read");
        qm::fuzz::Require(*expected == value, "it reads as the rule says");
        qm::fuzz::Require(qm::StrToInt(std::to_string(value)) == value, "its decimal form reads back");
    } catch (const qm::ConversionError& e) {
        qm::fuzz::Require(!expected.has_value(), "a whole number by the rule is not refused");
        // A message is a C string: a NUL in the field ends it there.
        const std::string message = "'" + text + "' is not a valid integer value";
        qm::fuzz::Require(e.what() == message.substr(0, message.find('\0')), "the error names the text");
    }
    return 0;
}
