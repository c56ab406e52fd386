#pragma once
// The cases of the end-to-end tests of the output on both systems: the three places the output goes, and
// real PDFs that nobody here wrote (Debian's manuals made with TeX, some with pictures: the package
// asymptote-doc, and zlib1g-dev's), converted in every output format.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::e2e {

enum class Mode { BesideThePdf, OneOutputFolder, NewFolderPerFile };

struct Placement {
    const char* name;
    Mode mode;
};

inline constexpr std::array kPlacements{Placement{"beside_the_pdf", Mode::BesideThePdf},
                                        Placement{"one_output_folder", Mode::OneOutputFolder},
                                        Placement{"new_folder_per_file", Mode::NewFolderPerFile}};

struct RealPdf {
    const char* name;                // also its base name in the tests
    const char* installed;           // below /usr/share/doc
    bool packed;                     // gzip-compressed
    std::vector<std::string> pages;  // first and last page, or nothing for every page
};

inline const std::array kRealPdfs{
    RealPdf{"CAD", "asymptote/CAD.pdf", false, {}},
    RealPdf{"TeXShopAndAsymptote", "asymptote/TeXShopAndAsymptote.pdf", false, {}},
    RealPdf{"asymptote", "asymptote/asymptote.pdf", false, {"135", "138"}},  // the pages with pictures
    RealPdf{"crc-doc", "zlib1g-dev/crc-doc.1.0.pdf.gz", true, {"1", "6"}},
};

struct OutputFormat {
    const char* name;
    bool xml, complex;
};

inline constexpr std::array kOutputFormats{OutputFormat{"html", false, false},
                                           OutputFormat{"xml", true, false},
                                           OutputFormat{"complex", false, true}};

// An XML attribute value as a reader sees it: the escapes the program writes into picture names undone.
inline std::string XmlUnescaped(const std::string& text) {
    static constexpr std::array<std::pair<std::string_view, char>, 3> kEntities{
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&quot;", '"'}}};
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto entity = std::find_if(kEntities.begin(), kEntities.end(), [&](const auto& e) {
            return text.compare(at, e.first.size(), e.first) == 0;
        });
        if (entity == kEntities.end()) {
            out += text[at++];
        } else {
            out += entity->second;
            at += entity->first.size();
        }
    }
    return out;
}

// The converter's switches for the PDF and format, as the program passes them, without the path arguments.
inline std::vector<std::string> ConverterSwitches(const RealPdf& pdf, const OutputFormat& format) {
    std::vector<std::string> switches;
    if (!pdf.pages.empty()) switches = {"-f", pdf.pages[0], "-l", pdf.pages[1]};
    if (format.xml) switches.push_back("-xml");
    if (format.complex) switches.push_back("-c");
    return switches;
}

}  // namespace qm::e2e
