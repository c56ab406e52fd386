#pragma once
// The Convert action ("&Konvertieren") and the first half of Export: checks, the tool folders for the
// converter's process, the option string, the loop over the list, and per file the output place and the
// path arguments handed to the run step.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "conversion/conversion_settings.h"
#include "conversion/conversion_state.h"
#include "conversion/profile.h"
#include "conversion/window_roles.h"

namespace qm {

// The next position of the progress bar at a tick of its timer: from 100 it starts again, then one step
// of 10, held within 0 to 100.
int ProgressTick(int position);

// The bar's position, 0 to 100, when `done` of `total` files have started.
int ProgressShare(int done, int total);

// The status line while a press goes: "Datei <done> von <total>: <the PDF's file name>".
std::string ProgressText(int done, int total, const std::string& fileName);

// The folders that PATH gains, in the profile's spelling: the Ghostscript programs beside the program
// (left out when the user's own Ghostscript is used), then the converter's folder, which ends in a
// separator.
std::string ToolSearchFolders(const Profile& profile, const std::string& toolFolder,
                              const std::string& converterFolder, bool withGhostscript = true);

// The environment entry and script line that put `searchFolders` in front of the converter's process
// (in the Windows profile: after the inherited PATH). `inheritedPath` is the program's own PATH (nullopt
// when unset).
std::string PathEntry(const Profile& profile, const std::string& searchFolders,
                      const std::optional<std::string>& inheritedPath);
std::string PathLineFor(const Profile& profile, const std::string& searchFolders);
std::string GsLibEntry(const Profile& profile, const std::string& toolFolder);
std::string GsLibLineFor(const Profile& profile, const std::string& toolFolder);

// The window roles and shared state the action works on; all are owned by the main window.
struct ConvertRoles {
    ConversionSettings& settings;
    Log& log;
    MessageBox& messageBox;
    EntryList& entries;
    ProgressAnimation& progress;
    RunStep& runStep;
    std::vector<std::string>& environment;  // the process component's list; only ever grows
    ConversionState& state;
    StatusLine& status;
};

// How the runs of one press ended: the number that ended with exit code 0, and the other files in the
// order their runs ended.
struct PressTally {
    struct Unconverted {
        std::optional<int> exitCode;  // nullopt: the close request ended the run, no exit code tells
        std::string file;
    };
    int converted = 0;
    std::vector<Unconverted> unconverted;
};

// The lines that close a press in the log: "Fertig: ..." (or "Abgebrochen: ..." after a cancel) with the
// converted, failed and interrupted files counted apart, then one line for each file not converted. None
// when no run ended.
std::vector<std::string> PressSummary(const PressTally& tally, bool cancelled);

// Where one file's output goes, read from the settings as the file begins.
struct OutputPlan {
    std::string folderToMake;  // the file's new folder; empty unless each file gets one
    // Where the run starts: the output's folder, so that the converter gets a plain output name. Empty
    // when that folder cannot be a run's current folder; the output argument is then a whole path.
    std::string runFolder;
    std::string outputArg;  // the converter's output argument as written; empty: none (beside the PDF)
    std::string base;       // the base the converter makes of it, which its pictures' names begin with
    std::string written;    // the converter's main output file, as the overwrite warning names it
    std::string key;        // the converter's output base, resolved: equal keys write the same files
    // The folder a user opens to see the output: the "Ausgabe in" folder (also when each file gets a
    // folder of its own in it), or the PDF's folder.
    std::string shown;
};

class ConvertAction {
  public:
    // Reads the program's PATH variable at the moment it is needed; nullopt when it is not set.
    using PathReader = std::function<std::optional<std::string>()>;

    ConvertAction(ConvertRoles roles, const Profile& profile, std::string toolFolder,
                  PathReader readPath = DefaultPathReader());

    // ConvertClicked's body. Errors of the option string and of Export pass out, after the
    // progress bar has been stopped and reset; the caller shows them in the default error report.
    void Press();

    // Converts one entry of the list, its text as it stood at the press: lists it and converts its files.
    // Errors of the run step pass out unchanged.
    void Export(const std::string& entry);

    static PathReader DefaultPathReader();

    // After a press: the folder that holds the output of the file converted last; nullopt when the press
    // converted none.
    std::optional<std::string> OutputToOpen() const;

  private:
    bool CheckTools(std::string& converterPath);
    void PrepareToolFolders(const std::string& converterPath, bool withGhostscript);
    void ConvertEntries();
    void ExportListed(const std::string& entry, const std::vector<std::string>& files);
    bool ConvertFile(const std::string& file);
    OutputPlan PlanOutput(const std::string& file);
    const std::string& ResolvedFolder(const std::string& folder);
    void EndPress();

    ConvertRoles roles_;
    const Profile& profile_;
    std::string toolFolder_;
    PathReader readPath_;
    // Of the press in progress: whether the converter writes XML, the output keys handed out so far, and
    // how its runs ended (shared with the runs' end handlers).
    bool xml_ = false;
    std::set<std::string> outputs_;
    // The output folders resolved so far: the files of an entry share theirs, and resolving costs system
    // calls (on Windows a directory search for a name that does not exist yet).
    std::map<std::string, std::string> resolvedFolders_;
    std::shared_ptr<PressTally> tally_ = std::make_shared<PressTally>();
    // Where the output of the file converted last went (OutputPlan::shown).
    std::shared_ptr<std::string> lastOutput_ = std::make_shared<std::string>();
    // The press's files, listed at its start, and how many of them have started.
    int total_ = 0;
    int started_ = 0;
};

}  // namespace qm
