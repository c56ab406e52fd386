/*
 * Builds the converter's command from the settings back to front: each piece goes before the text
 * gathered so far, so the finished string reads in the reverse of the code's order. Plain flags go
 * in first, then the switches with values, and the quoted converter path last, which puts it at
 * the head. A page or value switch whose field is empty is dropped.
 */
#include "conversion/option_string.h"

#include <algorithm>

#include "conversion/conversion_error.h"
#include "conversion/quoting.h"

namespace qm {

namespace {

void PutInFront(std::string& text, const std::string& piece) {
    text.insert(0, piece);
}

// A page field adds its switch only when it is a whole number above 0. The piece carries that number in
// decimal: the converter itself rejects " 2", "$A" or "0x1" and would convert nothing.
void PutPageInFront(const Profile& profile, std::string& text, const char* literal, const std::string& page) {
    if (page.empty()) return;
    // Text that is not a whole number raises ConversionError here, whereas 0 or a negative number
    // just leaves the switch out.
    const int number = StrToInt(page);
    if (number > 0) PutInFront(text, literal + QuoteArgument(profile, std::to_string(number)));
}

// A valued switch counts only with a value; the flag is tested before its field is read.
void PutValueInFront(const Profile& profile, std::string& text, const char* literal,
                     const std::string& value) {
    if (!value.empty()) PutInFront(text, literal + QuoteArgument(profile, value));
}

}  // namespace

std::string ZoomValue(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return text;
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::string_view whole = std::string_view(text).substr(0, comma);
    const std::string_view fraction = std::string_view(text).substr(comma + 1);
    // The sign is dropped only from the view being checked, so "-1,5" still becomes "-1.5".
    if (!whole.empty() && (whole.front() == '+' || whole.front() == '-')) whole.remove_prefix(1);
    // Digits on one side are enough: ",5" becomes ".5", but a lone "," stays as typed.
    if (whole.size() + fraction.size() == 0 || !digits(whole) || !digits(fraction)) return text;
    std::string value = text;
    value[comma] = '.';
    return value;
}

void BuildOptionString(const Profile& profile, const ConversionSettings& settings,
                       std::string_view converterPath, std::string& optionString) {
    std::string& text = optionString;
    // Each literal begins with a space to part it from what is later put before it: " -c", then "
    // -noframes", gives " -noframes -c".
    if (settings.chkComplex()) PutInFront(text, " -c");
    if (settings.chkFrames()) PutInFront(text, " -noframes");
    if (settings.chkHidden()) PutInFront(text, " -hidden");
    if (settings.chkPdfLinks()) PutInFront(text, " -p");
    if (settings.chkMerge()) PutInFront(text, " -nomerge");
    if (settings.chkXML()) PutInFront(text, " -xml ");
    if (settings.chkImages()) PutInFront(text, " -i ");
    PutPageInFront(profile, text, " -f ", settings.edtStart());
    PutPageInFront(profile, text, " -l ", settings.edtEnd());
    if (settings.chkZoom()) PutValueInFront(profile, text, " -zoom ", ZoomValue(settings.edtZoom()));
    if (settings.chkEnc()) PutValueInFront(profile, text, " -enc ", settings.edtEnc());
    if (settings.chkGSDevice()) PutValueInFront(profile, text, " -dev ", settings.edtGSDevice());
    if (settings.chkOwnerPWD()) PutValueInFront(profile, text, " -opw ", settings.edtOwner());
    if (settings.chkUser()) PutValueInFront(profile, text, " -upw ", settings.edtUser());
    // Must stay last so that the command name leads; after an error in a page field the string has
    // none.
    PutInFront(text, QuoteCommandName(profile, converterPath));
}

}  // namespace qm
