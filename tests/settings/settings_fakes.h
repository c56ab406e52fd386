/*
 * Stands in for a real window and its disk folder in tests of the settings store. Control states
 * are plain structs in a map: a test reads and writes them directly, while the store reaches the
 * same structs through FormAccess and FormControl. The controls handed out are views that write
 * through to the map, so a change on one side shows at once on the other. Forms are built from a
 * layout's own entries, and counters beside the values record how often a setter ran. The form
 * must outlive the views taken from it.
 */
#pragma once
// A window made of plain values for the settings store, and a temporary folder for settings files.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "settings/form_access.h"
#include "settings/persisted_layout.h"
#include "settings/registry_value.h"

namespace qm::testing {

// One control: a check box ("Checked"), an edit ("Text") or a list box ("Items").
struct FakeControlState {
    // Decides which property name the control answers to. The value fields of the other two kinds
    // exist as well but keep their defaults unless a test writes them.
    PropertyKind kind = PropertyKind::Text;
    bool checked = false;
    std::string text;
    std::vector<std::string> items;
    int clicks = 0;  // click notifications: raised by every change of a check box's state
};

class FakeForm : public FormAccess {
  public:
    std::map<std::string, FakeControlState> controls;
    // The rectangle has to agree with client below: 668 by 489 is 662 by 460 plus the frame's 6 by
    // 29.
    WindowPlacement current{1, 0, {-1, -1}, {-1, -1}, {270, 209, 270 + 668, 209 + 489}};
    bool mainWindow = true;
    bool applicationMinimized = false;
    WindowSize screen{1024, 768};
    int ppi = 96;
    int placementsSet = 0;
    WindowSize client{662, 460};  // the frame adds 6 by 29
    int clientSizesSet = 0;
    // Requests are merely recorded, in order. Neither current nor applicationMinimized changes
    // with them.
    std::vector<WindowState> statesSet;

    // The kind follows from the name: "chk..." is a check box, "entryList" the list, anything else
    // an edit. Adding a name again resets that control to its defaults.
    void add(const std::string& name) {
        FakeControlState state;
        if (name.rfind("chk", 0) == 0) state.kind = PropertyKind::Truth;
        if (name == "entryList") state.kind = PropertyKind::List;
        controls[name] = state;
    }
    // Uses at(), so a misspelt name in a test throws instead of quietly creating a new control.
    FakeControlState& operator[](const std::string& name) { return controls.at(name); }

    std::unique_ptr<FormControl> findControl(const std::string& name) override {
        // An unknown name gives null. Two calls for one name give two objects over the same state.
        const auto found = controls.find(name);
        return found == controls.end() ? nullptr : std::make_unique<Control>(found->second);
    }
    WindowPlacement placement() const override { return current; }
    void setPlacement(const WindowPlacement& placement) override {
        current = placement;
        ++placementsSet;
    }
    WindowSize clientSize() const override { return client; }
    void setClientSize(WindowSize size) override {
        // Neither side goes below the designed 662 by 460, and the outer rectangle follows with
        // its top-left corner fixed. A request for 500 by 600 gives a client of 662 by 600 and an
        // outer size of 668 by 629.
        client = {std::max(size.width, 662), std::max(size.height, 460)};
        current.normalRect.right = current.normalRect.left + client.width + 6;
        current.normalRect.bottom = current.normalRect.top + client.height + 29;
        ++clientSizesSet;
    }
    void setWindowState(WindowState state) override { statesSet.push_back(state); }
    bool isApplicationMainWindow() const override { return mainWindow; }
    bool isApplicationMinimized() const override { return applicationMinimized; }
    WindowSize screenSize() const override { return screen; }
    int pixelsPerInch() const override { return ppi; }

  private:
    class Control : public FormControl {
      public:
        explicit Control(FakeControlState& state) : state_(state) {}
        // A control has the one property that belongs to its kind; asking a check box for "Text"
        // gives nullopt. The accessors below ignore the property name, so callers should ask here
        // first.
        std::optional<PropertyKind> propertyKind(const std::string& property) const override {
            static const std::map<PropertyKind, std::string> names = {{PropertyKind::Truth, "Checked"},
                                                                      {PropertyKind::Text, "Text"},
                                                                      {PropertyKind::List, "Items"}};
            if (SameName(property, names.at(state_.kind))) return state_.kind;
            return std::nullopt;
        }
        bool truth(const std::string&) const override { return state_.checked; }
        void setTruth(const std::string&, bool value) override {
            // Compared before the assignment, as a real check box notifies on a change alone:
            // setting true twice on a cleared box counts one click.
            if (value != state_.checked) ++state_.clicks;
            state_.checked = value;
        }
        std::string text(const std::string&) const override { return state_.text; }
        void setText(const std::string&, const std::string& text) override { state_.text = text; }
        std::vector<std::string> items(const std::string&) const override { return state_.items; }
        void setItems(const std::string&, const std::vector<std::string>& items) override {
            state_.items = items;
        }

      private:
        // Refers to the struct inside the form's map. Map elements stay in place when others are
        // added, so a view survives a later add() of another name.
        FakeControlState& state_;
    };
};

// A form with every control that the layout's entries name, at their first-start values.
inline FakeForm FormFor(const FormStorageLayout& layout) {
    FakeForm form;
    // Keeps the part before the dot, so "chkZoom.Checked" adds "chkZoom". Several entries for one
    // control still give one control.
    for (const std::string& entry : layout.storedProps) form.add(entry.substr(0, entry.find('.')));
    return form;
}

inline FakeForm MainWindowForm() {
    return FormFor(MainWindowLayout());
}
inline FakeForm OptionsDialogForm() {
    FakeForm form = FormFor(OptionsDialogLayout());
    form.mainWindow = false;
    return form;
}

// A fresh folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir() {
        // mkdtemp overwrites the six X's in place with a unique ending, which is why it needs a
        // writable string and not a constant.
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-settings-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The overload with an error code does not throw for file system errors, which matters in
        // a destructor; a folder that cannot be removed simply stays.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& content) {
    // An output stream creates the file but not the folders above it. Existing content is
    // replaced, and binary mode keeps line ends as given.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace qm::testing
