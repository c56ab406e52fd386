#pragma once
// The converter's command without its path arguments: its path followed by the switches.

#include <string>
#include <string_view>

#include "conversion/conversion_settings.h"
#include "conversion/profile.h"

namespace qm {

// The zoom factor as the converter reads it: a number typed with a decimal comma ("1,5") gets a decimal
// point; any other text stays as typed.
std::string ZoomValue(const std::string& text);

// Puts the pieces in front of `optionString` one at a time, so that when a page field is not a whole
// number the ConversionError leaves the pieces examined before it in place. The command is the
// converter's path as given: each run starts in its output folder, where a program of the converter's
// name may lie.
void BuildOptionString(const Profile& profile, const ConversionSettings& settings,
                       std::string_view converterPath, std::string& optionString);

}  // namespace qm
