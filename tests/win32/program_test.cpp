// The program itself, started as the user starts it, driven from outside through posted mouse and
// keyboard messages: what the user changed is in the registry and the Credential Manager after the close,
// and back in the windows at the next start. It owns the program's settings of the Wine prefix it runs in:
// they are removed before and after.
#include <windows.h>
// after windows.h, whose types it uses
#include <shlobj.h>
#include <wincred.h>
#undef MessageBox

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/tiny_pdf.h"
#include "platform/windows_text.h"
#include "settings/persisted_layout.h"
#include "win32/forms_support.h"
#include "window_logic/window_layout.h"
#include "windows/windows_support.h"

namespace qm {
namespace {

const wchar_t kSettingsKey[] = L"Software\\Kestrova\\Quillmere";
const char kSettingsKeyShown[] = "HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere";
// Letters beyond ASCII, as the Credential Manager keeps UTF-8 and reg shows the OEM code page.
const char kOwnerPassword[] = "Besitzer-Ä7";
const char kUserPassword[] = "Anwender-ß9";
const std::vector<std::string> kEntries = {"C:\\Daten\\Bericht.pdf", "C:\\Daten\\*.pdf"};

// Polls until `done` holds; false when it still does not after some seconds.
bool Eventually(const std::function<bool()>& done) {
    const ULONGLONG end = GetTickCount64() + 20000;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        Sleep(20);
    }
    return true;
}

std::optional<std::string> Credential(const char* valueName) {
    const std::wstring target = std::wstring(kSettingsKey) + L"\\" + Wide(valueName);
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) return std::nullopt;
    std::string blob(reinterpret_cast<const char*>(credential->CredentialBlob),
                     credential->CredentialBlobSize);
    CredFree(credential);
    return blob;
}

void RemoveSettings() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Kestrova");  // only when nothing else is in it
    for (const char* name : {"edtOwner_Text", "edtUser_Text"})
        CredDeleteW((std::wstring(kSettingsKey) + L"\\" + Wide(name)).c_str(), CRED_TYPE_GENERIC, 0);
}

// The edit a text field types into: the control itself, or the edit inside a path or number field.
HWND EditOf(HWND control) {
    wchar_t name[16];
    if (GetClassNameW(control, name, 16) && lstrcmpiW(name, L"Edit") == 0) return control;
    return FindWindowExW(control, nullptr, L"Edit", nullptr);
}

// The program's process, ended by force if a step failed before it closed.
class Program {
  public:
    Program() {
        std::wstring commandLine = L"\"" + Wide(testing::BuildFile("quillmere.exe")) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // Started from a folder that is not its own: it finds its tools beside its executable.
        started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, L"C:\\",
                                  &startup, &process_);
    }
    ~Program() {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 99);
        if (process_.hThread) CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    // Started as the shell starts a shortcut, such as the Start menu's: its target, with its arguments, in
    // its working folder.
    explicit Program(const std::string& shortcut) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IShellLinkW* link = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link))))
            return;
        IPersistFile* file = nullptr;
        wchar_t target[MAX_PATH] = {}, arguments[1024] = {}, folder[MAX_PATH] = {};
        const bool read =
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
            SUCCEEDED(file->Load(Wide(shortcut).c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0)) &&
            SUCCEEDED(link->GetArguments(arguments, 1024)) &&
            SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH));
        if (file) file->Release();
        link->Release();
        if (!read) return;
        std::wstring commandLine = L"\"" + std::wstring(target) + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(target, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  folder[0] ? folder : nullptr, &startup, &process_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return started_; }

    // The program's top-level window of that form, shown or not; nullptr when there is none.
    HWND window(FormId form) const {
        struct Search {
            DWORD process;
            std::wstring title;
            HWND found = nullptr;
        } search{process_.dwProcessId, Wide(LayoutOf(form).title)};
        EnumWindows(
            [](HWND window, LPARAM data) {
                auto& search = *reinterpret_cast<Search*>(data);
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                wchar_t className[32];
                wchar_t title[64];
                if (process != search.process || !GetClassNameW(window, className, 32) ||
                    lstrcmpW(className, L"QmWindow") != 0 || !GetWindowTextW(window, title, 64) ||
                    search.title != title)
                    return TRUE;
                search.found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Waits for the form's window to stand shown.
    HWND shown(FormId form) const {
        HWND found = nullptr;
        Eventually([&] {
            found = window(form);
            return found && IsWindowVisible(found);
        });
        return found && IsWindowVisible(found) ? found : nullptr;
    }

    // A control of the form by its name in the layout table: its window id is 100 plus its place there.
    HWND control(FormId form, std::string_view name) const {
        const WindowLayout& layout = LayoutOf(form);
        struct Search {
            int id;
            HWND found = nullptr;
        } search{100 + static_cast<int>(&layout.control(name) - layout.controls.data())};
        EnumChildWindows(
            window(form),
            [](HWND child, LPARAM data) {
                auto& search = *reinterpret_cast<Search*>(data);
                if (GetDlgCtrlID(child) != search.id) return TRUE;
                search.found = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Closes the main window with its close box; the exit code, or nothing while the program still runs.
    std::optional<DWORD> close() const {
        PostMessageW(window(FormId::frmMain), WM_SYSCOMMAND, SC_CLOSE, 0);
        if (!Eventually([&] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }))
            return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

  private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// Ticks the box, blank at the first start, by a click.
void Tick(const Program& program, FormId form, std::string_view name) {
    SCOPED_TRACE(std::string(name));
    HWND box = program.control(form, name);
    ASSERT_TRUE(box);
    ASSERT_FALSE(Checked(box)) << "not ticked at the first start";
    Click(box);
    EXPECT_TRUE(Eventually([&] { return Checked(box); }));
}

// Types into an empty edit. Wine hands even a password edit's text to another process.
void TypeInto(const Program& program, FormId form, std::string_view name, std::string_view text) {
    SCOPED_TRACE(std::string(name));
    HWND edit = program.control(form, name);
    ASSERT_TRUE(edit);
    ASSERT_EQ(Text(edit), "") << "empty at the first start";
    Type(edit, text);
    EXPECT_TRUE(Eventually([&] { return Text(edit) == text; })) << Text(edit);
}

// The persisted properties of the form's store as its controls show them now, by value name; a check box
// as the store writes it. The list and the passwords are looked at on their own.
std::map<std::string, std::string> ShownValues(const Program& program, FormId form,
                                               const FormStorageLayout& stored) {
    std::map<std::string, std::string> values;
    for (const std::string& entry : stored.storedProps) {
        const std::string component = entry.substr(0, entry.find('.'));
        const std::string property = entry.substr(entry.find('.') + 1);
        const std::string valueName = component + "_" + property;
        HWND control = program.control(form, component);
        if (!control) {
            ADD_FAILURE() << "no control " << component;
        } else if (property == "Checked") {
            values[valueName] = Checked(control) ? "TRUE" : "FALSE";
        } else if (property == "Text" && valueName != "edtOwner_Text" && valueName != "edtUser_Text") {
            values[valueName] = Text(EditOf(control));
        }
    }
    return values;
}

// What `reg query` shows, in UTF-8.
std::optional<std::string> RegQuery(const std::string& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return std::nullopt;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    std::wstring commandLine = L"reg.exe query " + Wide(arguments);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    while (started && ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        output.append(buffer, got);
    CloseHandle(readEnd);
    if (!started) return std::nullopt;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (code != 0) return std::nullopt;
    // Written to a pipe, reg's text is in the OEM code page.
    std::wstring wide(output.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_OEMCP, 0, output.data(),
                                                             static_cast<int>(output.size()), wide.data(),
                                                             static_cast<int>(wide.size()))));
    return Narrow(wide);
}

struct ShownValue {
    std::string type;  // "REG_SZ", "REG_DWORD", ...
    std::string data;  // as reg shows it: a number as 0x and hex digits
    friend bool operator==(const ShownValue&, const ShownValue&) = default;
    friend void PrintTo(const ShownValue& value, std::ostream* out) {
        *out << value.type << " \"" << value.data << "\"";
    }
};

using KeyValues = std::map<std::string, ShownValue>;

// reg's listing, key by key: a line with the key's full name, then a line per value, indented, with
// name, type and data apart by four spaces.
std::map<std::string, KeyValues> ParseListing(const std::string& listing) {
    std::map<std::string, KeyValues> keys;
    KeyValues* current = nullptr;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("HKEY_")) {
            current = &keys[line];
        } else if (current && line.starts_with("    ")) {
            const std::size_t typeAt = line.find("    REG_", 4);
            if (typeAt == std::string::npos) continue;
            const std::size_t dataAt = line.find("    ", typeAt + 4);
            const std::string type = line.substr(
                typeAt + 4, dataAt == std::string::npos ? std::string::npos : dataAt - typeAt - 4);
            const std::string data = dataAt == std::string::npos ? "" : line.substr(dataAt + 4);
            (*current)[line.substr(4, typeAt - 4)] = {type, data};
        }
    }
    return keys;
}

ShownValue ValueIn(const KeyValues& key, const std::string& name) {
    const auto found = key.find(name);
    return found == key.end() ? ShownValue{"(missing)", ""} : found->second;
}

std::string FourNumbers(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class Win32Program : public ::testing::Test {
  protected:
    void SetUp() override { RemoveSettings(); }
    void TearDown() override { RemoveSettings(); }
};

TEST_F(Win32Program, SettingsMadeInTheWindowsAreSavedAtCloseAndBackAtTheNextStart) {
    const std::string screen = "(" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                               std::to_string(GetSystemMetrics(SM_CYSCREEN)) + ")";
    std::map<std::string, std::string> shownAtClose;
    WINDOWPLACEMENT placeAtClose{};
    placeAtClose.length = sizeof placeAtClose;
    {
        SCOPED_TRACE("first start, without settings");
        Program program;
        ASSERT_TRUE(program.started()) << GetLastError();
        HWND main = program.shown(FormId::frmMain);
        ASSERT_TRUE(main) << "the main window is shown";
        RECT client;
        GetClientRect(main, &client);
        EXPECT_EQ(client.right, 662);
        EXPECT_EQ(client.bottom, 460);

        for (const char* box : {"chkComplex", "chkXML", "chkOutPath"}) Tick(program, FormId::frmMain, box);
        TypeInto(program, FormId::frmMain, "edtStart", "3");
        TypeInto(program, FormId::frmMain, "edtEnd", "17");

        // Each entry through "&Hinzufügen" and its dialog's "&OK".
        HWND list = program.control(FormId::frmMain, "ListBox1");
        for (std::size_t i = 0; i < kEntries.size(); ++i) {
            SCOPED_TRACE(kEntries[i]);
            Click(program.control(FormId::frmMain, "JvTransparentButton21"));
            HWND dialog = program.shown(FormId::frmSelectFiles);
            ASSERT_TRUE(dialog) << "the add-entry dialog is shown";
            HWND field = program.control(FormId::frmSelectFiles, "edtFilename");
            // What the field still holds is selected, as the user would, and typed over.
            SendMessageW(field, EM_SETSEL, 0, -1);
            Type(field, kEntries[i]);
            ASSERT_TRUE(Eventually([&] { return Text(field) == kEntries[i]; })) << Text(field);
            Click(program.control(FormId::frmSelectFiles, "btnOK"));
            ASSERT_TRUE(Eventually([&] { return !IsWindowVisible(dialog); })) << "the dialog closes";
            ASSERT_TRUE(Eventually([&] { return ListItems(list).size() == i + 1; }));
        }
        EXPECT_EQ(ListItems(list), kEntries);

        Click(program.control(FormId::frmMain, "JvTransparentButton25"));
        HWND options = program.shown(FormId::frmOptions);
        ASSERT_TRUE(options) << "the options dialog is shown";
        Tick(program, FormId::frmOptions, "chkOwnerPWD");
        Tick(program, FormId::frmOptions, "chkUser");
        TypeInto(program, FormId::frmOptions, "edtOwner", kOwnerPassword);
        TypeInto(program, FormId::frmOptions, "edtUser", kUserPassword);
        Click(program.control(FormId::frmOptions, "btnOK"));
        ASSERT_TRUE(Eventually([&] { return !IsWindowVisible(options); })) << "the options dialog closes";

        shownAtClose = ShownValues(program, FormId::frmMain, MainWindowLayout());
        shownAtClose.merge(ShownValues(program, FormId::frmOptions, OptionsDialogLayout()));
        const std::map<std::string, std::string> typed = {
            {"chkComplex_Checked", "TRUE"},  {"chkXML_Checked", "TRUE"},  {"chkOutPath_Checked", "TRUE"},
            {"chkOwnerPWD_Checked", "TRUE"}, {"chkUser_Checked", "TRUE"}, {"edtStart_Text", "3"},
            {"edtEnd_Text", "17"},
        };
        for (const auto& [name, value] : typed) EXPECT_EQ(shownAtClose[name], value) << name;
        // Moved away from where the program first puts it, as the user's drag would leave it.
        SetWindowPos(main, nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(Eventually([&] {
            return GetWindowPlacement(main, &placeAtClose) && placeAtClose.rcNormalPosition.left == 300 &&
                   placeAtClose.rcNormalPosition.top == 250;
        }));

        EXPECT_EQ(program.close(), std::optional<DWORD>(0))
            << "the program ends at the close box, without error";
    }
    {
        SCOPED_TRACE("the registry and the Credential Manager after the close");
        const std::optional<std::string> listing = RegQuery(std::string(kSettingsKeyShown) + " /s");
        ASSERT_TRUE(listing) << "reg query found the key";
        const auto keys = ParseListing(*listing);
        ASSERT_TRUE(keys.count(kSettingsKeyShown)) << *listing;
        const KeyValues& values = keys.at(kSettingsKeyShown);
        KeyValues expected;
        for (const auto& [name, text] : shownAtClose) expected[name] = {"REG_SZ", text};
        const std::string normal = FourNumbers(placeAtClose.rcNormalPosition);
        expected["FormVersion"] = {"REG_DWORD", "0x0"};
        expected["ShowCmd"] = {"REG_DWORD", "0x1"};
        expected["PixelsPerInch"] = {"REG_DWORD", "0x60"};
        expected["NormPos"] = {"REG_SZ", normal};
        expected["NormPos" + screen] = {"REG_SZ", normal};
        for (const auto& [name, value] : expected) EXPECT_EQ(ValueIn(values, name), value) << name;
        for (const std::string& name : std::vector<std::string>{"MinMaxPos", "MinMaxPos" + screen})
            EXPECT_EQ(ValueIn(values, name).type, "REG_SZ") << name;
        EXPECT_EQ(ValueIn(values, "Flags").type, "REG_DWORD");

        const auto list = keys.find(std::string(kSettingsKeyShown) + "\\ListBox1_Items");
        const KeyValues listValues = {{"Count", {"REG_DWORD", "0x2"}},
                                      {"Item0", {"REG_SZ", kEntries[0]}},
                                      {"Item1", {"REG_SZ", kEntries[1]}}};
        EXPECT_EQ(list == keys.end() ? KeyValues() : list->second, listValues) << *listing;

        // The passwords are in the Credential Manager, as UTF-8, and nowhere in the registry's key.
        for (const char* name : {"edtOwner_Text", "edtUser_Text"}) EXPECT_FALSE(values.count(name)) << name;
        for (const char* password : {kOwnerPassword, kUserPassword})
            EXPECT_EQ(listing->find(password), std::string::npos) << password;
        EXPECT_EQ(Credential("edtOwner_Text"), std::optional<std::string>(kOwnerPassword));
        EXPECT_EQ(Credential("edtUser_Text"), std::optional<std::string>(kUserPassword));
    }
    {
        SCOPED_TRACE("second start");
        Program program;
        ASSERT_TRUE(program.started()) << GetLastError();
        HWND main = program.shown(FormId::frmMain);
        ASSERT_TRUE(main) << "the main window is shown";
        EXPECT_EQ(ListItems(program.control(FormId::frmMain, "ListBox1")), kEntries);
        WINDOWPLACEMENT place{};
        place.length = sizeof place;
        ASSERT_TRUE(GetWindowPlacement(main, &place));
        EXPECT_EQ(FourNumbers(place.rcNormalPosition), FourNumbers(placeAtClose.rcNormalPosition));

        Click(program.control(FormId::frmMain, "JvTransparentButton25"));
        HWND options = program.shown(FormId::frmOptions);
        ASSERT_TRUE(options) << "the options dialog is shown";
        std::map<std::string, std::string> shown = ShownValues(program, FormId::frmMain, MainWindowLayout());
        shown.merge(ShownValues(program, FormId::frmOptions, OptionsDialogLayout()));
        EXPECT_EQ(shown, shownAtClose);
        EXPECT_EQ(Text(program.control(FormId::frmOptions, "edtOwner")), kOwnerPassword);
        EXPECT_EQ(Text(program.control(FormId::frmOptions, "edtUser")), kUserPassword);
        PostMessageW(options, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(options); })) << "the options dialog closes";

        EXPECT_EQ(program.close(), std::optional<DWORD>(0))
            << "the program ends at the close box, without error";
    }
}

// The program as the setup installed it, run by the installer test (tests/windows/installer_test.sh) with
// the Start menu's shortcut in QM_INSTALLED_SHORTCUT: with no settings and its own tool folders it converts
// a PDF through its windows, and "&Hilfe" opens its manual.
TEST(Win32Installed, TheStartMenuEntryStartsAProgramThatConvertsAndOpensItsManual) {
    const char* shortcut = std::getenv("QM_INSTALLED_SHORTCUT");
    if (!shortcut) GTEST_SKIP() << "run by the installer test";
    RemoveSettings();
    testing::TempTree data;
    const std::string pdf = data.path("Bericht.pdf");
    e2e::WritePdf(pdf, {"Erste Seite", "Zweite Seite"});

    Program program{std::string(shortcut)};
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.shown(FormId::frmMain));
    Click(program.control(FormId::frmMain, "JvTransparentButton21"));
    ASSERT_TRUE(program.shown(FormId::frmSelectFiles));
    Type(program.control(FormId::frmSelectFiles, "edtFilename"), pdf);
    Click(program.control(FormId::frmSelectFiles, "btnOK"));
    HWND list = program.control(FormId::frmMain, "ListBox1");
    ASSERT_TRUE(Eventually([&] { return ListItems(list) == std::vector<std::string>{pdf}; }));

    Click(program.control(FormId::frmMain, "JvTransparentButton24"));
    HWND log = program.control(FormId::frmMain, "Memo1");
    EXPECT_TRUE(Eventually([&] {
        return Text(log).find("Fertig: 1 Datei umgewandelt") != std::string::npos;
    })) << Text(log);
    for (const char* made : {"Bericht.html", "Berichts.html", "Bericht_ind.html"})
        EXPECT_TRUE(testing::ReadFileText(data.path(made)).has_value()) << made;

    Click(program.control(FormId::frmMain, "btnHelp"));
    HWND help = nullptr;
    EXPECT_TRUE(Eventually([&] { return (help = FindWindowW(nullptr, L"Quillmere-Hilfe")) != nullptr; }))
        << "the manual's window";
    if (help) PostMessageW(help, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.close(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace qm
