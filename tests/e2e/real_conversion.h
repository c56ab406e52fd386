#pragma once
// A press with the real run step, /bin/sh and the real pdftohtml from the tool folders beside the build.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/convert_action.h"
#include "conversion/run_step.h"
#include "e2e/e2e_support.h"
#include "platform/conversion_process.h"
#include "platform/runtime_folder.h"
#include "ui/ui_thread.h"

namespace qm::e2e {

class RealConversion : public ::testing::Test {
  protected:
    RealConversion() {
        // The script of one run is gone before the next file is logged, and still there at its banner.
        log.onAppend = [this](const std::string& line) {
            if (line == "Konvertierung beendet") scriptAtBanners.push_back(std::filesystem::exists(script()));
            for (const auto& pdf : pdfs)
                if (line == pdf) scriptAtFileLines.push_back(std::filesystem::exists(script()));
        };
    }

    std::string script() const { return runtime.path("kvxConvert.sh"); }

    std::string Pdf(const std::string& relative) {
        std::string path = data.path(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteTinyPdf(path, "Hallo Welt");
        pdfs.push_back(path);
        return path;
    }

    TempDir data;
    TempDir runtime;  // mode 0700: accepted as the user's private runtime folder
    QtUiThread ui;
    ConversionProcess process{ui};
    Settings settings;
    Lines log;
    Boxes boxes;
    Entries entries;
    Progress progress;
    Buttons buttons;
    Status status;
    ConversionState state;
    ScriptRunStep step{
        process, ui, buttons, PosixProfile(), [this] {
            return PrivateRuntimeFolder(RuntimeFolderEnvironment{runtime.path(), std::nullopt, ::getuid()});
        }};
    ConvertAction action{
        ConvertRoles{settings, log, boxes, entries, progress, step, process.Environment, state, status},
        PosixProfile(), ToolDir()};
    std::vector<std::string> pdfs;
    std::vector<bool> scriptAtBanners;
    std::vector<bool> scriptAtFileLines;
};

}  // namespace qm::e2e
