#pragma once
// The conversion error and the whole-number reading of the page fields.

#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

// A page field that is not a whole number: "'<text>' is not a valid integer value".
class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(std::string_view text);
};

// Leading blanks, an optional sign, then decimal digits, or hexadecimal digits after "$", "x", "X" or
// "0x"; nothing after them; the value must fit a signed 32-bit integer. Throws ConversionError otherwise.
int StrToInt(std::string_view text);

}  // namespace qm
