#include "conversion/convert_action.h"

#include <algorithm>
#include <utility>

#include "conversion/expand_entry.h"
#include "conversion/option_string.h"
#include "conversion/quoting.h"
#include "platform/files.h"

namespace qm {

namespace {

constexpr const char* kConverterMissing = "PDFTOHTML.EXE nicht gefunden. Überprüfen Sie die Pfadangabe.";
constexpr const char* kGhostscriptMissing = "GSWIN32C.EXE nicht gefunden. Überprüfen Sie die Pfadangabe.";
constexpr const char* kOutputFolderMissing = "Ausgabe-Ordner existiert nicht. Überprüfen Sie die Pfadangabe.";
constexpr const char* kListEmpty = "In der Liste sind keine Dateien/Ordner zum Konvertieren.";
constexpr const char* kNothingSelected = "Sie haben keine Datei zum konvertieren ausgewählt.";
constexpr const char* kBannerStart = "Beginne Konvertierung...";
constexpr const char* kNoFilesIn = "Keine PDF-Dateien in ";
constexpr const char* kOverwritten = "Achtung: ";
constexpr const char* kOverwrittenEnd = " wird überschrieben";

std::string GsLibValue(const Profile& profile, const std::string& toolFolder) {
    return toolFolder + std::string(profile.ghostscriptLib) + profile.listSeparator + toolFolder +
           std::string(profile.ghostscriptFonts) + profile.listSeparator;
}

}  // namespace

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

ConvertAction::PathReader ConvertAction::DefaultPathReader() {
    return [] { return EnvironmentVariable("PATH"); };
}

void ConvertAction::Press() {
    ConversionState& state = roles_.state;
    state.CancelRequested = false;
    state.OptionString.clear();
    state.PathLine.clear();
    state.GsLibLine.clear();
    outputs_.clear();

    std::string converterPath;
    if (!CheckTools(converterPath)) return;
    PrepareToolFolders(converterPath, !roles_.settings.chkGS());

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
        // The runs already going finish before the failure is reported.
        roles_.runStep.Finish();
        throw;
    }
    roles_.runStep.Finish();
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
    for (const std::string& entry : entries) Export(entry);
}

void ConvertAction::Export(const std::string& entry) {
    ConversionState& state = roles_.state;
    if (state.CancelRequested) return;
    state.FileArgs.clear();
    const std::vector<std::string> files = ExpandEntry(entry, roles_.settings.chkSubDirs());
    if (files.empty()) {
        roles_.log.append(kNoFilesIn + entry);
        return;
    }
    for (const std::string& file : files) {
        if (!ConvertFile(file)) return;
    }
}

bool ConvertAction::ConvertFile(const std::string& file) {
    const std::shared_ptr<FileLog> lines = roles_.runStep.NextFile(roles_.log);
    lines->append(file);
    // Read afresh for every file: a change made during the previous file's run applies from here on.
    ConversionSettings& settings = roles_.settings;
    const std::string outDir = settings.edtOutDir();
    const std::string pdfArg = QuotePath(profile_, file);
    ConversionState& state = roles_.state;
    std::string output;
    if (outDir.empty() || !settings.chkOutPath()) {
        state.FileArgs = pdfArg;
    } else if (!settings.chkNewFolder()) {
        output = JoinPath(profile_, outDir, OutputName(profile_, file, xml_));
    } else {
        // A file named "...pdf" has the base name "..": its folder would be the output folder's parent, so
        // a name found in the input would place output outside the output folder. It takes its full name.
        std::string folderName = BaseName(profile_, file);
        if (folderName == "..") folderName = FileNamePart(profile_, file);
        const std::string folder = JoinPath(profile_, outDir, folderName);
        if (!FolderExists(folder) && !CreateFolder(folder)) {
            lines->flush();
            roles_.messageBox.showError("Konnte Verzeichnis " + folder + " nicht anlegen. Abbruch.");
            return false;
        }
        output = JoinPath(profile_, folder, OutputName(profile_, file, xml_));
    }
    if (!output.empty()) {
        state.FileArgs = pdfArg + " " + QuotePath(profile_, output);
        if (!outputs_.insert(output).second) lines->append(kOverwritten + output + kOverwrittenEnd);
    }
    roles_.runStep.Run(state, lines);
    return true;
}

}  // namespace qm
