#pragma once
// Plain fakes of the window roles the conversion works on, and a temporary folder tree for fixtures.

#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/conversion_settings.h"
#include "conversion/conversion_state.h"
#include "conversion/convert_action.h"
#include "conversion/window_roles.h"

namespace qm::testing {

// Every control's value as a public field; all flags off and all texts empty, as at first start.
struct FakeSettings : ConversionSettings {
    std::string start, end, zoom, enc, gsDevice, outDir, owner, user, gs, pdfTo;
    bool complex = false, frames = false, images = false, hidden = false, pdfLinks = false, merge = false,
         zoomOn = false, encOn = false, xml = false, gsDeviceOn = false, outPath = false, subDirs = false,
         newFolder = false, selectedOnly = false, ownerOn = false, userOn = false, gsOn = false,
         pdfToOn = false;
    std::vector<std::string> outDirWrites;

    std::string edtStart() const override { return start; }
    std::string edtEnd() const override { return end; }
    bool chkComplex() const override { return complex; }
    bool chkFrames() const override { return frames; }
    bool chkImages() const override { return images; }
    bool chkHidden() const override { return hidden; }
    bool chkPdfLinks() const override { return pdfLinks; }
    bool chkMerge() const override { return merge; }
    bool chkZoom() const override { return zoomOn; }
    std::string edtZoom() const override { return zoom; }
    bool chkEnc() const override { return encOn; }
    std::string edtEnc() const override { return enc; }
    bool chkXML() const override { return xml; }
    bool chkGSDevice() const override { return gsDeviceOn; }
    std::string edtGSDevice() const override { return gsDevice; }
    bool chkOutPath() const override { return outPath; }
    std::string edtOutDir() const override { return outDir; }
    bool chkSubDirs() const override { return subDirs; }
    bool chkNewFolder() const override { return newFolder; }
    bool chkSelected() const override { return selectedOnly; }
    bool chkOwnerPWD() const override { return ownerOn; }
    std::string edtOwner() const override { return owner; }
    bool chkUser() const override { return userOn; }
    std::string edtUser() const override { return user; }
    bool chkGS() const override { return gsOn; }
    std::string edtGS() const override { return gs; }
    bool chkPDFto() const override { return pdfToOn; }
    std::string edtPDFto() const override { return pdfTo; }
    void setEdtOutDir(const std::string& text) override {
        outDir = text;
        outDirWrites.push_back(text);
    }
};

// Log lines and message boxes land in one journal, so that tests see their order.
struct Journal {
    std::vector<std::string> lines;
};

struct FakeLog : Log {
    explicit FakeLog(Journal& j) : journal(j) {}
    void append(const std::string& line) override {
        journal.lines.push_back(line);
        if (onAppend) onAppend(line);
    }
    Journal& journal;
    std::function<void(const std::string&)> onAppend;  // sees each line as it comes
};

struct FakeMessageBox : MessageBox {
    explicit FakeMessageBox(Journal& j) : journal(j) {}
    void showError(const std::string& text) override {
        journal.lines.push_back("[box] " + text);
        errors.push_back(text);
    }
    Journal& journal;
    std::vector<std::string> errors;
};

struct FakeEntryList : EntryList {
    std::vector<std::string> items;
    int selection = -1;
    int count() const override { return static_cast<int>(items.size()); }
    std::string item(int index) const override {
        if (index < 0 || index >= count()) throw ListIndexError(index);
        return items[static_cast<std::size_t>(index)];
    }
    int selected() const override { return selection; }
};

struct FakeProgress : ProgressAnimation {
    std::vector<std::string> calls;  // "start", "stop", "reset" in order
    void start() override { calls.push_back("start"); }
    void stop() override { calls.push_back("stop"); }
    void reset() override { calls.push_back("reset"); }
    std::vector<std::string> fills;  // "done/total", and the status text after a space when there is one
    void fill(int done, int total, const std::string& text) override {
        fills.push_back(std::to_string(done) + "/" + std::to_string(total) +
                        (text.empty() ? "" : " " + text));
    }
};

struct FakeStatus : StatusLine {
    std::string text;
    std::vector<std::string> history;  // every text, in order
    void setText(const std::string& t) override {
        text = t;
        history.push_back(t);
    }
};

// The Convert action's collaborators as fakes, its log and message box writing into one journal.
struct FakeRoles {
    ConvertRoles Roles(RunStep& run, std::vector<std::string>& environment, ConversionState& state) {
        return ConvertRoles{settings, log, box, entries, progress, run, environment, state, status};
    }

    FakeSettings settings;
    Journal journal;
    FakeLog log{journal};
    FakeMessageBox box{journal};
    FakeEntryList entries;
    FakeProgress progress;
    FakeStatus status;
};

// Records what the run step would see for each file; `during` runs inside the step, as the window's
// handlers can while a run waits. Runs go one at a time and end at once with `exitCode` (nullopt: ended by
// a close request).
struct RecordingRunStep : RunStep {
    std::vector<ConversionState> seen;
    std::vector<std::string> outputs;
    std::function<void(std::size_t run)> during;
    std::optional<int> exitCode = 0;
    int finished = 0;
    int WaitForFreeRun() override { return 1; }
    void WaitForOutput(const std::string&) override {}
    void Run(const ConversionState& state, FileRun run) override {
        seen.push_back(state);
        outputs.push_back(run.output);
        if (during) during(seen.size());
        if (run.ended) run.ended(exitCode);
    }
    void Finish() override { ++finished; }
    std::vector<std::string> fileArgs() const {
        std::vector<std::string> args;
        for (const ConversionState& s : seen) args.push_back(s.FileArgs);
        return args;
    }
};

// Two programs converting at once: `first` presses, and `second` presses inside first's run, at its first
// log line that begins with `marker`, as a second program's runs go on beside the first's. Whether the
// second press came.
template <typename Program>
bool PressBothAtOnce(Program& first, Program& second, const std::string& marker) {
    bool secondStarted = false;
    first.log.onAppend = [&](const std::string& line) {
        if (secondStarted || !line.starts_with(marker)) return;
        secondStarted = true;
        second.action.Press();
    };
    first.action.Press();
    first.log.onAppend = nullptr;
    return secondStarted;
}

// A path from UTF-8 text and back, whatever the system's code page (Windows converts plain strings
// through its ANSI code page).
inline std::filesystem::path PathOf(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string TextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempTree {
  public:
    TempTree() {
#ifdef _WIN32
        std::random_device random;
        for (;;) {
            root_ = std::filesystem::temp_directory_path() / ("qm-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(root_)) break;
        }
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
#endif
    }
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The root with a trailing separator ("/", or "\\" on Windows).
    std::string path() const {
        std::string root = TextOf(root_);
        if (root.back() != '/' && root.back() != '\\')
            root += static_cast<char>(std::filesystem::path::preferred_separator);
        return root;
    }
    std::string path(const std::string& relative) const {
        return path() + relative;
    }

    // Creates a file (and its missing parents) below the root.
    std::string file(const std::string& relative, const std::string& content = "%PDF-1.4\n") const;
    std::string folder(const std::string& relative) const {
        std::filesystem::create_directories(root_ / PathOf(relative));
        return path(relative);
    }
    void symlink(const std::string& target, const std::string& relative) const {
        std::filesystem::create_symlink(target, root_ / relative);
    }

  private:
    std::filesystem::path root_;
};

}  // namespace qm::testing
