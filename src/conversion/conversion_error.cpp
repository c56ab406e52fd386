/*
 * Reads a whole number strictly: blanks, sign and base prefix are consumed in that order, then
 * each remaining character must be a digit of that base. Any failure throws with the whole input
 * quoted.
 */
#include "conversion/conversion_error.h"
#include "platform/text.h"

#include <cstdint>
#include <limits>

namespace qm {

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error(Enclosed(text, '\'') + " is not a valid integer value") {}

namespace {

int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

}  // namespace

int StrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    std::string_view rest = text.substr(i);
    // "0X1F" matches no prefix here: it is read as decimal and refused at the X.
    if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
        base = 16;
        i += 1;
    } else if (rest.starts_with("0x")) {
        base = 16;
        i += 2;
    }
    // Refuses empty text, blanks alone, a lone sign and a bare prefix such as "$".
    if (i == text.size()) throw ConversionError(text);

    // The magnitude may reach 2^31 for the negative end of the range.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = DigitValue(text[i], base);
        if (digit < 0) throw ConversionError(text);
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the 64-bit product cannot overflow however long the text
        // is.
        if (magnitude > limit) throw ConversionError(text);
    }
    // Negated while still 64 bits wide: the 2147483648 of "-2147483648" fits an int only with its
    // sign.
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace qm
