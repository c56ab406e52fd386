#pragma once
// The converter writes its XML's text escaped but its pictures' names into the src attributes as they
// are: a "&", "<" or '"' in the output's name makes the XML not well-formed.

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Whether a picture named after `base` needs escaping in XML.
bool PictureNamesNeedEscaping(std::string_view base);

// The XML with "&", "<" and '"' escaped inside each src attribute that names one of the run's pictures
// (`base`, "-", page, "_", number, ".", extension), every other byte kept; nullopt when there is none to
// escape. Values escaped already no longer match `base`, so a second pass changes nothing.
std::optional<std::string> EscapedPictureNames(std::string_view xml, std::string_view base);

}  // namespace qm
