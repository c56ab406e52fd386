/*
 * Implements the conversion code's window interfaces as structs with public fields, so a test sets
 * inputs, starts a press and then reads what was recorded. Nothing here draws or waits for a user.
 * Files live in a folder tied to the lifetime of its TempDir, which must therefore outlast
 * whatever still uses its paths. The press helper serves tests with a full main window instead and
 * needs an existing QCoreApplication.
 */
#pragma once
// What the end-to-end tests share: a tiny PDF written by hand, temporary folders, and plain stand-ins for
// the main window's roles.

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/conversion_settings.h"
#include "conversion/window_roles.h"
#include "e2e/tiny_pdf.h"

namespace qm::e2e {

// A fresh folder of mode 0700, removed with its contents at the end. path() ends in "/".
class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and root_ can be set only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-e2e-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    ~TempDir() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // A copy would remove the same folder a second time, and the first to go would take the files
    // away from the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Joined as text, not with the path operator, so an empty argument gives the folder with its
    // trailing slash.
    std::string path(const std::string& relative = "") const { return root_.string() + "/" + relative; }
    std::string file(const std::string& relative, const std::string& content = "") const {
        // Missing parent folders are made here, so "gsroot/gs7.07/bin/gs" works in a fresh folder.
        std::filesystem::create_directories((root_ / relative).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the content is
        // written out before the path is returned.
        std::ofstream(path(relative), std::ios::binary) << content;
        return path(relative);
    }
    std::string executable(const std::string& relative, const std::string& content) const {
        std::string p = file(relative, content);
        // Replaces the mode from creation with read, write and execute for the owner alone;
        // without the execute bit a stub script could not be started.
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
        return p;
    }

  private:
    std::filesystem::path root_;
};

// Presses "&Konvertieren" from inside the program's event loop, as a click does, and runs the loop until
// the program ends it. True when the press had returned by then.
template <typename MainWindow>
bool PressUntilTheProgramEnds(MainWindow& main) {
    bool pressReturned = false;
    // The timer cannot fire before exec() below runs the loop, so the press and any waiting inside
    // it happen within that loop. Capturing the local flag by reference works because this
    // function stays in exec() meanwhile. With main as context, the call is dropped if the window
    // is destroyed first.
    QTimer::singleShot(0, &main, [&] {
        main.ConvertClicked();
        pressReturned = true;
    });
    QCoreApplication::exec();
    return pressReturned;
}

// The folder with the tool folders laid out beside the built program.
inline std::string ToolDir() {
    const char* dir = std::getenv("QM_TOOL_DIR");
    // An empty variable counts as unset and falls back to the build folder. The slash is added
    // here, so callers can append a name directly.
    return std::string(dir != nullptr && *dir != '\0' ? dir : QM_BINARY_DIR) + "/";
}

// Options backed by a field can be switched by a test; the rest are fixed to off or empty.
struct Settings : ConversionSettings {
    std::string outDir, gs, pdfTo, start, end;
    bool outPath = false, newFolder = false, subDirs = false, xml = false, gsOn = false, pdfToOn = false,
         frames = false, complex = false;

    std::string edtStart() const override { return start; }
    std::string edtEnd() const override { return end; }
    bool chkComplex() const override { return complex; }
    bool chkFrames() const override { return frames; }
    bool chkImages() const override { return false; }
    bool chkHidden() const override { return false; }
    bool chkPdfLinks() const override { return false; }
    bool chkMerge() const override { return false; }
    bool chkZoom() const override { return false; }
    std::string edtZoom() const override { return {}; }
    bool chkEnc() const override { return false; }
    std::string edtEnc() const override { return {}; }
    bool chkXML() const override { return xml; }
    bool chkGSDevice() const override { return false; }
    std::string edtGSDevice() const override { return {}; }
    bool chkOutPath() const override { return outPath; }
    std::string edtOutDir() const override { return outDir; }
    bool chkSubDirs() const override { return subDirs; }
    bool chkNewFolder() const override { return newFolder; }
    bool chkSelected() const override { return false; }
    bool chkOwnerPWD() const override { return false; }
    std::string edtOwner() const override { return {}; }
    bool chkUser() const override { return false; }
    std::string edtUser() const override { return {}; }
    bool chkGS() const override { return gsOn; }
    std::string edtGS() const override { return gs; }
    bool chkPDFto() const override { return pdfToOn; }
    std::string edtPDFto() const override { return pdfTo; }
    // Writes to the same field that edtOutDir() reads, so a folder changed during a press is seen
    // by later reads and by the test.
    void setEdtOutDir(const std::string& text) override { outDir = text; }
};

// The log; `onAppend` sees every line as it comes.
struct Lines : Log {
    std::vector<std::string> lines;
    std::function<void(const std::string&)> onAppend;
    void append(const std::string& line) override {
        // Stored before the callback runs, so onAppend already finds the new line in the log.
        lines.push_back(line);
        if (onAppend) onAppend(line);
    }
    // Counts whole lines that are equal to the text; a line that merely contains it does not
    // count.
    std::size_t count(const std::string& line) const {
        std::size_t n = 0;
        for (const auto& l : lines) n += l == line ? 1 : 0;
        return n;
    }
    std::string text() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
};

// Keeps the text and returns at once, so an error does not block a test; an empty list after the
// press means no box was asked for.
struct Boxes : MessageBox {
    std::vector<std::string> shown;
    void showError(const std::string& text) override { shown.push_back(text); }
};

struct Entries : EntryList {
    std::vector<std::string> items;
    int count() const override { return static_cast<int>(items.size()); }
    std::string item(int index) const override {
        // With two items only 0 and 1 are accepted; anything else throws before the vector is
        // indexed.
        if (index < 0 || index >= count()) throw ListIndexError(index);
        return items[static_cast<std::size_t>(index)];
    }
    int selected() const override { return -1; }
};

struct Progress : ProgressAnimation {
    bool running = false;
    int resets = 0;
    void start() override { running = true; }
    void stop() override { running = false; }
    void reset() override { ++resets; }
    std::vector<std::pair<int, int>> fills;
    // A fill ends the running state, as stop() does, and is kept as a (done, total) pair; the text
    // argument is dropped.
    void fill(int done, int total, const std::string&) override {
        running = false;
        fills.emplace_back(done, total);
    }
};

struct Status : StatusLine {
    std::string text;
    void setText(const std::string& t) override { text = t; }
};

// Only the latest state is kept, so after a press these show how the buttons ended up, not what
// happened in between.
struct Buttons : ConvertButtons {
    bool convertEnabled = true, captionRed = false, cancelEnabled = true;
    void setConvertEnabled(bool enabled) override { convertEnabled = enabled; }
    void setCancelCaptionRed(bool red) override { captionRed = red; }
    void setCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
};

}  // namespace qm::e2e
