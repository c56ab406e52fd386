#pragma once
// A tiny PDF written by hand, for the tests that run the real converter on any system.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qm::e2e {

// The objects as a PDF file with a correct cross-reference table; `trailer` adds entries to the trailer.
inline void WriteObjects(const std::string& path, const std::vector<std::string>& objects,
                         const std::string& trailer = "") {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" + trailer +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary) << pdf;
}

// A PDF with one page per text, each showing its text, and a correct cross-reference table. With
// `linkToLast`, the first page carries a link to the last one; with `pictures`, each page also shows a
// small picture (an uncompressed image, which the converter writes out as a PNG file).
inline void WritePdf(const std::string& path, const std::vector<std::string>& pages, bool linkToLast = false,
                     bool pictures = false) {
    const std::size_t n = pages.size();
    // Objects: 1 catalog, 2 pages, 3 font, then per page its page object and its content stream, then the
    // link annotation, then the picture.
    auto pageObject = [](std::size_t i) { return 4 + 2 * i; };
    const std::size_t link = 4 + 2 * n;
    const std::size_t picture = link + (linkToLast ? 1 : 0);
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string kids;
    for (std::size_t i = 0; i < n; ++i) {
        kids += std::to_string(pageObject(i)) + " 0 R ";
        std::string content = "BT /F1 12 Tf 20 50 Td (" + pages[i] + ") Tj ET";
        std::string resources = "/Font << /F1 3 0 R >>";
        if (pictures) {
            content += " q 40 0 0 20 150 70 cm /Im1 Do Q";
            resources += " /XObject << /Im1 " + std::to_string(picture) + " 0 R >>";
        }
        std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents " +
                           std::to_string(pageObject(i) + 1) + " 0 R /Resources << " + resources + " >>";
        if (linkToLast && i == 0) page += " /Annots [" + std::to_string(link) + " 0 R]";
        objects.push_back(page + " >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "\nendstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>";
    if (linkToLast) {
        objects.push_back("<< /Type /Annot /Subtype /Link /Rect [10 10 190 90] /Border [0 0 0] /Dest [" +
                          std::to_string(pageObject(n - 1)) + " 0 R /Fit] >>");
    }
    if (pictures) {
        // 4 by 2 pixels in red, green, blue and grey shades.
        std::string pixels;
        for (int i = 0; i < 8; ++i) {
            pixels += static_cast<char>(i % 4 == 0 ? 255 : 40 * i);
            pixels += static_cast<char>(i % 4 == 1 ? 255 : 30 * i);
            pixels += static_cast<char>(i % 4 == 2 ? 255 : 20 * i);
        }
        objects.push_back(
            "<< /Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceRGB "
            "/BitsPerComponent 8 /Length " +
            std::to_string(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream");
    }
    WriteObjects(path, objects);
}

// A one-page PDF showing `text`.
inline void WriteTinyPdf(const std::string& path, const std::string& text) {
    WritePdf(path, {text});
}

// A one-page PDF protected by a user password that no test knows: the converter refuses it with
// "Incorrect password" whatever password it is given.
inline void WriteProtectedPdf(const std::string& path) {
    const std::string id = "<00112233445566778899aabbccddeeff>";
    WriteObjects(path,
                 {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>",
                  "<< /Filter /Standard /V 1 /R 2 /O <" + std::string(64, '1') + "> /U <" +
                      std::string(64, '2') + "> /P -4 >>"},
                 " /Encrypt 4 0 R /ID [" + id + " " + id + "]");
}

}  // namespace qm::e2e
