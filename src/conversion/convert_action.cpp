#include "conversion/convert_action.h"

#include <algorithm>
#include <utility>

#include "conversion/expand_entry.h"
#include "conversion/option_string.h"
#include "conversion/picture_names.h"
#include "conversion/quoting.h"
#include "platform/files.h"

namespace qm {

namespace {

constexpr const char* kConverterMissing = "PDFTOHTML.EXE nicht gefunden. Überprüfen Sie die Pfadangabe.";
constexpr const char* kGhostscriptMissing = "GSWIN32C.EXE nicht gefunden. Überprüfen Sie die Pfadangabe.";
constexpr const char* kOutputFolderMissing = "Ausgabe-Ordner existiert nicht. Überprüfen Sie die Pfadangabe.";
constexpr const char* kListEmpty = "In der Liste sind keine Dateien/Ordner zum Konvertieren.";
constexpr const char* kNothingSelected = "Sie haben keine Datei zum Konvertieren ausgewählt.";
constexpr const char* kBannerStart = "Beginne Konvertierung...";
constexpr const char* kNoFilesIn = "Keine PDF-Dateien in ";
constexpr const char* kOverwritten = "Achtung: ";
constexpr const char* kOverwrittenEnd = " wird überschrieben";
constexpr const char* kNotEscaped =
    ": Bildnamen konnten nicht maskiert werden, das XML ist nicht wohlgeformt";
constexpr const char* kDone = "Fertig: ";
constexpr const char* kCancelled = "Abgebrochen: ";

std::string GsLibValue(const Profile& profile, const std::string& toolFolder) {
    return toolFolder + std::string(profile.ghostscriptLib) + profile.listSeparator + toolFolder +
           std::string(profile.ghostscriptFonts) + profile.listSeparator;
}

// Escapes the pictures' names in the converter's XML file; false when the file cannot be read or replaced.
bool EscapePictureNames(const std::string& xmlFile, const std::string& base) {
    const std::optional<std::string> xml = ReadFileBytes(xmlFile);
    if (!xml) return false;
    const std::optional<std::string> escaped = EscapedPictureNames(*xml, base);
    return !escaped || ReplaceFileBytes(xmlFile, *escaped);
}

// The converter's output base beside the PDF: the converter itself strips only ".pdf" and ".PDF".
std::string StemBesidePdf(const std::string& file) {
    if (file.ends_with(".pdf") || file.ends_with(".PDF")) return file.substr(0, file.size() - 4);
    return file;
}

}  // namespace

std::vector<std::string> PressSummary(const PressTally& tally, bool cancelled) {
    std::size_t failed = 0;
    for (const PressTally::Unconverted& file : tally.unconverted) failed += file.exitCode.has_value();
    const std::size_t interrupted = tally.unconverted.size() - failed;
    if (tally.converted == 0 && tally.unconverted.empty()) return {};
    std::string first = cancelled ? kCancelled : kDone;
    if (tally.converted == 0)
        first += "keine Datei";
    else
        first += std::to_string(tally.converted) + (tally.converted == 1 ? " Datei" : " Dateien");
    first += " umgewandelt";
    if (failed > 0) first += ", " + std::to_string(failed) + " mit Fehler";
    if (interrupted > 0) first += ", " + std::to_string(interrupted) + " unterbrochen";
    std::vector<std::string> lines{first};
    for (const PressTally::Unconverted& file : tally.unconverted) {
        if (file.exitCode)
            lines.push_back("Fehler (" + std::to_string(*file.exitCode) + "): " + file.file);
        else
            lines.push_back("Unterbrochen: " + file.file);
    }
    return lines;
}

int ProgressShare(int done, int total) {
    if (total <= 0) return 0;
    return static_cast<int>(std::clamp<long long>(100LL * done / total, 0, 100));
}

std::string ProgressText(int done, int total, const std::string& fileName) {
    return "Datei " + std::to_string(done) + " von " + std::to_string(total) + ": " + fileName;
}

int ProgressTick(int position) {
    if (position == 100) position = 0;
    return std::clamp(position + 10, 0, 100);
}

std::string ToolSearchFolders(const Profile& profile, const std::string& toolFolder,
                              const std::string& converterFolder, bool withGhostscript) {
    if (!withGhostscript) return converterFolder;
    return toolFolder + std::string(profile.ghostscriptBin) + profile.listSeparator + converterFolder;
}

std::string PathEntry(const Profile& profile, const std::string& tools,
                      const std::optional<std::string>& inheritedPath) {
    if (profile.kind == ProfileKind::Windows)
        return "PATH=" + inheritedPath.value_or("") + profile.listSeparator + tools;
    // Tool folders first: appended, the system's own converter would win over the one the user chose. An
    // empty inherited PATH is left out, since an empty element would search the current folder.
    std::string entry = "PATH=" + tools;
    if (inheritedPath && !inheritedPath->empty()) entry += profile.listSeparator + *inheritedPath;
    return entry;
}

std::string PathLineFor(const Profile& profile, const std::string& tools) {
    if (profile.kind == ProfileKind::Windows) return "SET \"PATH=%PATH%;" + PercentDoubled(tools) + "\"";
    return "export PATH=" + QuoteArgument(profile, tools) + "\"${PATH:+:$PATH}\"";
}

std::string GsLibEntry(const Profile& profile, const std::string& toolFolder) {
    return "GS_LIB=" + GsLibValue(profile, toolFolder);
}

std::string GsLibLineFor(const Profile& profile, const std::string& toolFolder) {
    const std::string value = GsLibValue(profile, toolFolder);
    if (profile.kind == ProfileKind::Windows) return "SET \"GS_LIB=" + PercentDoubled(value) + "\"";
    return "export GS_LIB=" + QuoteArgument(profile, value);
}

ConvertAction::ConvertAction(ConvertRoles roles, const Profile& profile, std::string toolFolder,
                             PathReader readPath)
    : roles_(roles), profile_(profile), toolFolder_(std::move(toolFolder)), readPath_(std::move(readPath)) {}

std::optional<std::string> ConvertAction::OutputToOpen() const {
    if (tally_->converted == 0) return std::nullopt;
    return *lastOutput_;
}

ConvertAction::PathReader ConvertAction::DefaultPathReader() {
    return [] { return EnvironmentVariable("PATH"); };
}

void ConvertAction::Press() {
    ConversionState& state = roles_.state;
    state.CancelRequested = false;
    state.OptionString.clear();
    state.PathLine.clear();
    state.GsLibLine.clear();
    state.ConverterFolder.clear();
    state.RunFolder.clear();
    outputs_.clear();
    resolvedFolders_.clear();
    tally_ = std::make_shared<PressTally>();
    lastOutput_ = std::make_shared<std::string>();
    total_ = started_ = 0;

    std::string converterPath;
    if (!CheckTools(converterPath)) return;
    // The script names the converter by its whole path, wherever the run starts.
    converterPath = AbsolutePath(converterPath);
    PrepareToolFolders(converterPath, !roles_.settings.chkGS());
    // A converter folder too long for a process to start in: such runs start in the program's own folder.
    if (!FitsAsCurrentFolder(profile_, state.ConverterFolder)) state.ConverterFolder.clear();

    roles_.progress.start();
    // However the press ends from here on: the bar back to 0 and the animation stopped.
    struct EndAnimation {
        ProgressAnimation& progress;
        ~EndAnimation() {
            progress.reset();
            progress.stop();
        }
    } endAnimation{roles_.progress};
    xml_ = roles_.settings.chkXML();
    BuildOptionString(profile_, roles_.settings, converterPath, state.OptionString);
    if (roles_.entries.count() == 0) {
        roles_.messageBox.showError(kListEmpty);
        return;
    }
    roles_.log.append(kBannerRule);
    roles_.log.append(kBannerStart);
    roles_.log.append(kBannerRule);
    try {
        ConvertEntries();
    } catch (...) {
        // The runs already going finish, and the press is summed up, before the failure is reported.
        EndPress();
        throw;
    }
    EndPress();
}

void ConvertAction::EndPress() {
    roles_.runStep.Finish();
    const std::vector<std::string> summary = PressSummary(*tally_, roles_.state.CancelRequested);
    for (const std::string& line : summary) roles_.log.append(line);
    // The press's end stands in the log as the buttons turn back.
    roles_.log.showPending();
    if (!summary.empty()) roles_.status.setText(summary.front());
}

bool ConvertAction::CheckTools(std::string& converterPath) {
    ConversionSettings& settings = roles_.settings;
    converterPath =
        settings.chkPDFto() ? settings.edtPDFto() : toolFolder_ + std::string(profile_.converterDefault);
    if (!EntryExists(converterPath)) {
        roles_.messageBox.showError(kConverterMissing);
        return false;
    }

    const std::string ghostscriptRoot = settings.chkGS()
                                            ? FolderPart(profile_, settings.edtGS())
                                            : toolFolder_ + std::string(profile_.ghostscriptRoot);
    if (!EntryExists(ghostscriptRoot + std::string(profile_.ghostscriptProgram))) {
        roles_.messageBox.showError(kGhostscriptMissing);
        return false;
    }

    if (settings.chkOutPath()) {
        const std::string outDir = settings.edtOutDir();
        if (!FolderExists(outDir)) {
            roles_.messageBox.showError(kOutputFolderMissing);
            return false;
        }
        std::string withSeparator = WithTrailingSeparator(profile_, outDir);
        if (withSeparator != outDir) settings.setEdtOutDir(withSeparator);
    }
    return true;
}

void ConvertAction::PrepareToolFolders(const std::string& converterPath, bool withGhostscript) {
    const std::string converterFolder = WithTrailingSeparator(profile_, FolderPart(profile_, converterPath));
    const std::string tools = ToolSearchFolders(profile_, toolFolder_, converterFolder, withGhostscript);
    ConversionState& state = roles_.state;
    state.ConverterFolder = FolderPart(profile_, converterPath);
    // The converter's folder goes first also with the user's own Ghostscript: otherwise the inherited
    // PATH would pick whatever converter it holds instead of the one that was checked.
    std::string pathEntry = PathEntry(profile_, tools, readPath_());
    state.PathLine = PathLineFor(profile_, tools);
    roles_.environment.push_back(std::move(pathEntry));
    if (!withGhostscript) return;
    state.GsLibLine = GsLibLineFor(profile_, toolFolder_);
    roles_.environment.push_back(GsLibEntry(profile_, toolFolder_));
}

void ConvertAction::ConvertEntries() {
    // The entries of the press are the texts at the press: entries added, deleted or cleared during the
    // run neither join it nor shift what it converts.
    std::vector<std::string> entries;
    if (roles_.settings.chkSelected()) {
        const int selected = roles_.entries.selected();
        if (selected < 0) {
            roles_.messageBox.showError(kNothingSelected);
            return;
        }
        entries.push_back(roles_.entries.item(selected));
    } else {
        const int count = roles_.entries.count();
        for (int index = 0; index < count; ++index) entries.push_back(roles_.entries.item(index));
    }
    // Every entry is listed once, here, so that the press knows how many files it has: a file that
    // appears in a folder later in the press is not converted by it.
    std::vector<std::vector<std::string>> lists;
    lists.reserve(entries.size());
    for (const std::string& entry : entries) {
        lists.push_back(ExpandEntry(entry, roles_.settings.chkSubDirs()));
        total_ += static_cast<int>(lists.back().size());
    }
    if (total_ > 0) roles_.progress.fill(0, total_, {});
    for (std::size_t index = 0; index < entries.size(); ++index) ExportListed(entries[index], lists[index]);
}

void ConvertAction::Export(const std::string& entry) {
    const std::vector<std::string> files = ExpandEntry(entry, roles_.settings.chkSubDirs());
    total_ = started_ + static_cast<int>(files.size());
    ExportListed(entry, files);
}

void ConvertAction::ExportListed(const std::string& entry, const std::vector<std::string>& files) {
    ConversionState& state = roles_.state;
    if (state.CancelRequested) return;
    // With one run at a time the entry begins once the previous file's run has ended, so its lines
    // come after that run's in the log.
    roles_.runStep.WaitForFreeRun();
    if (state.CancelRequested) return;
    state.FileArgs.clear();
    state.RunFolder.clear();
    if (files.empty()) {
        roles_.log.append(kNoFilesIn + entry);
        return;
    }
    for (const std::string& file : files) {
        // Runs start in the converter's folder on Windows: a relative path would name another file there.
        if (!ConvertFile(AbsolutePath(file))) return;
    }
}

const std::string& ConvertAction::ResolvedFolder(const std::string& folder) {
    const auto known = resolvedFolders_.find(folder);
    if (known != resolvedFolders_.end()) return known->second;
    return resolvedFolders_.emplace(folder, ResolvedPath(folder)).first->second;
}

OutputPlan ConvertAction::PlanOutput(const std::string& file) {
    const ConversionSettings& settings = roles_.settings;
    // A relative folder as the program sees it, wherever the run starts.
    const std::string outDir = AbsolutePath(settings.edtOutDir());
    // The converter strips this extension from the output argument it is given, and only this one.
    const char* extension = xml_ ? ".XML" : ".HTML";
    OutputPlan plan;
    std::string folder;
    std::string name;  // the base's file name
    const bool besidePdf = outDir.empty() || !settings.chkOutPath();
    if (besidePdf) {
        folder = plan.shown = FolderPart(profile_, file);
        name = FileNamePart(profile_, StemBesidePdf(file));
    } else {
        folder = plan.shown = outDir;
        if (settings.chkNewFolder()) {
            // A file named "...pdf" has the base name "..": its folder would be the output folder's parent,
            // so a name found in the input would place output outside the output folder. It takes its full
            // name.
            std::string folderName = BaseName(profile_, file);
            if (folderName == "..") folderName = FileNamePart(profile_, file);
            folder = plan.folderToMake = JoinPath(profile_, outDir, folderName);
        }
        name = BaseName(profile_, file);
    }
    const std::string stem = JoinPath(profile_, folder, name);
    if (CanBeRunFolder(profile_, folder)) {
        plan.runFolder = folder;
        plan.outputArg = GuardedPath(profile_, name + extension);
        plan.base = GuardedPath(profile_, name);
    } else {
        // Beside the PDF the converter makes this base of the PDF's path itself.
        if (!besidePdf) plan.outputArg = stem + extension;
        plan.base = stem;
    }
    plan.written = stem + (xml_ ? ".xml" : ".html");
    // A name that steps between folders is resolved whole.
    const bool plainName = !name.empty() && name != "." && name != "..";
    plan.key =
        plainName && !folder.empty() ? JoinPath(profile_, ResolvedFolder(folder), name) : ResolvedPath(stem);
    return plan;
}

bool ConvertAction::ConvertFile(const std::string& file) {
    ConversionState& state = roles_.state;
    RunStep& runStep = roles_.runStep;
    // No file starts once a cancel was asked for, also while it waited for its turn.
    const int jobs = runStep.WaitForFreeRun();
    if (state.CancelRequested) return false;
    // Read afresh for every file: a change made during the previous file's run applies from here on.
    const OutputPlan plan = PlanOutput(file);
    runStep.WaitForOutput(plan.key);
    if (state.CancelRequested) return false;

    // While several runs go at once a file's lines are gathered, so that two files' lines never mix.
    const auto lines = std::make_shared<FileLog>(roles_.log, jobs > 1);
    lines->append(file);
    // The folder this file's run made, if any: taken away again when the run fails having written nothing.
    std::string madeFolder;
    if (!plan.folderToMake.empty() && !FolderExists(plan.folderToMake)) {
        if (!CreateFolder(plan.folderToMake)) {
            lines->flush();
            roles_.messageBox.showError("Konnte Verzeichnis " + plan.folderToMake +
                                        " nicht anlegen. Abbruch.");
            return false;
        }
        madeFolder = plan.folderToMake;
    }
    // A later file of the press with the same output writes over the earlier one's.
    if (!outputs_.insert(plan.key).second) lines->append(kOverwritten + plan.written + kOverwrittenEnd);
    const std::string pdfArg = QuotePath(profile_, file);
    state.FileArgs = plan.outputArg.empty() ? pdfArg : pdfArg + " " + QuotePath(profile_, plan.outputArg);
    state.RunFolder = plan.runFolder;
    // Only an XML output whose pictures' names hold a character to escape is read again.
    const bool escapePictureNames = xml_ && PictureNamesNeedEscaping(plan.base);
    const auto ended = [tally = tally_, file, madeFolder, escapePictureNames, xmlFile = plan.written,
                        base = plan.base, shown = plan.shown, lastOutput = lastOutput_,
                        &log = roles_.log](std::optional<int> exitCode) {
        if (exitCode == 0) {
            ++tally->converted;
            *lastOutput = shown;
            if (escapePictureNames && !EscapePictureNames(xmlFile, base))
                log.append(kOverwritten + xmlFile + kNotEscaped);
            return;
        }
        tally->unconverted.push_back({exitCode, file});
        // Only a run with an exit code is over: after a close request the converter may still be writing.
        // A folder that holds anything stays.
        if (exitCode && !madeFolder.empty()) (void)RemoveEmptyFolder(madeFolder);
    };
    try {
        runStep.Run(state, FileRun{plan.key, lines, ended});
    } catch (...) {
        // No run started: nothing was written into the new folder.
        if (!madeFolder.empty()) (void)RemoveEmptyFolder(madeFolder);
        throw;
    }
    ++started_;
    roles_.progress.fill(started_, total_, ProgressText(started_, total_, FileNamePart(profile_, file)));
    return true;
}

}  // namespace qm
