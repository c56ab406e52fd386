// The program itself, started as the user starts it, driven from outside through posted mouse and
// keyboard messages: what the user changed is in the registry and the Credential Manager after the close,
// and back in the windows at the next start; and where its end is not a close of its own: a log-off, and a
// settings key it may not write into. It owns the program's settings of the Wine prefix it runs in: they are
// removed before and after.
#include <windows.h>
// after windows.h, whose types it uses
#include <psapi.h>
#include <sddl.h>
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
const wchar_t kListKey[] = L"Software\\Kestrova\\Quillmere\\ListBox1_Items";
const char kSettingsKeyShown[] = "HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere";
// Letters beyond ASCII: the Credential Manager keeps UTF-16 and reg shows the OEM code page.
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

// The password as Windows' own tools read it: UTF-16LE.
std::optional<std::string> Credential(const char* valueName) {
    const std::wstring target = std::wstring(kSettingsKey) + L"\\" + Wide(valueName);
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) return std::nullopt;
    const std::wstring password(reinterpret_cast<const wchar_t*>(credential->CredentialBlob),
                                credential->CredentialBlobSize / sizeof(wchar_t));
    CredFree(credential);
    return Narrow(password);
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

// A text value of the settings key, or of a key below it.
std::optional<std::string> StoredText(const wchar_t* key, const char* name) {
    wchar_t text[1024];
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, key, Wide(name).c_str(), RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return Narrow(text);
}

std::optional<DWORD> StoredNumber(const wchar_t* key, const char* name) {
    DWORD number = 0;
    DWORD size = sizeof number;
    if (RegGetValueW(HKEY_CURRENT_USER, key, Wide(name).c_str(), RRF_RT_REG_DWORD, nullptr, &number, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return number;
}

void SetText(const char* name, const std::string& text) {
    const std::wstring wide = Wide(text);
    RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, Wide(name).c_str(), REG_SZ, wide.c_str(),
                    static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

// The key with everyone's access given by that SDDL text, e.g. read only.
bool SetAccess(const wchar_t* path, const wchar_t* sddl) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, READ_CONTROL | WRITE_DAC, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool set =
        ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr) &&
        RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    LocalFree(descriptor);
    RegCloseKey(key);
    return set;
}

// The folders that running programs made in the temporary folder for their scripts.
std::vector<std::string> ScriptFolders() {
    wchar_t temp[MAX_PATH + 1];
    const std::wstring folder(temp, GetTempPathW(MAX_PATH + 1, temp));
    std::vector<std::string> found;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"quillmere.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            found.push_back(Narrow(folder + entry.cFileName));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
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
    bool ended() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }
    // Ended by force when it has not ended by itself.
    void end() const {
        if (!ended()) TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 10000);
    }

    // Whether the program has loaded that library, by its file name.
    bool loads(const std::wstring& library) const {
        HMODULE modules[1024];
        DWORD size = 0;
        if (!EnumProcessModules(process_.hProcess, modules, sizeof modules, &size)) return false;
        for (DWORD i = 0; i < size / sizeof(HMODULE) && i < 1024; ++i) {
            wchar_t name[MAX_PATH];
            if (GetModuleBaseNameW(process_.hProcess, modules[i], name, MAX_PATH) &&
                lstrcmpiW(name, library.c_str()) == 0)
                return true;
        }
        return false;
    }

    // A shown top-level window of the program of that class, such as a message box ("#32770").
    HWND shownWindow(const wchar_t* className) const {
        struct Search {
            DWORD process;
            const wchar_t* className;
            HWND found = nullptr;
        } search{process_.dwProcessId, className};
        EnumWindows(
            [](HWND window, LPARAM data) {
                auto& search = *reinterpret_cast<Search*>(data);
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                wchar_t name[32];
                if (process != search.process || !IsWindowVisible(window) ||
                    !GetClassNameW(window, name, 32) || lstrcmpW(name, search.className) != 0)
                    return TRUE;
                search.found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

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
        PostMessageW(window(FormId::mainWindow), WM_SYSCOMMAND, SC_CLOSE, 0);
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
        HWND main = program.shown(FormId::mainWindow);
        ASSERT_TRUE(main) << "the main window is shown";
        RECT client;
        GetClientRect(main, &client);
        EXPECT_EQ(client.right, 662);
        EXPECT_EQ(client.bottom, 460);

        for (const char* box : {"chkComplex", "chkXML", "chkOutPath"}) Tick(program, FormId::mainWindow, box);
        TypeInto(program, FormId::mainWindow, "edtStart", "3");
        TypeInto(program, FormId::mainWindow, "edtEnd", "17");

        // Each entry through "&Hinzufügen" and its dialog's "&OK".
        HWND list = program.control(FormId::mainWindow, "entryList");
        for (std::size_t i = 0; i < kEntries.size(); ++i) {
            SCOPED_TRACE(kEntries[i]);
            Click(program.control(FormId::mainWindow, "addEntryButton"));
            HWND dialog = program.shown(FormId::addEntryDialog);
            ASSERT_TRUE(dialog) << "the add-entry dialog is shown";
            HWND field = program.control(FormId::addEntryDialog, "edtFilename");
            // What the field still holds is selected, as the user would, and typed over.
            SendMessageW(field, EM_SETSEL, 0, -1);
            Type(field, kEntries[i]);
            ASSERT_TRUE(Eventually([&] { return Text(field) == kEntries[i]; })) << Text(field);
            Click(program.control(FormId::addEntryDialog, "okButton"));
            ASSERT_TRUE(Eventually([&] { return !IsWindowVisible(dialog); })) << "the dialog closes";
            ASSERT_TRUE(Eventually([&] { return ListItems(list).size() == i + 1; }));
        }
        EXPECT_EQ(ListItems(list), kEntries);

        Click(program.control(FormId::mainWindow, "optionsButton"));
        HWND options = program.shown(FormId::optionsDialog);
        ASSERT_TRUE(options) << "the options dialog is shown";
        Tick(program, FormId::optionsDialog, "chkOwnerPWD");
        Tick(program, FormId::optionsDialog, "chkUser");
        TypeInto(program, FormId::optionsDialog, "edtOwner", kOwnerPassword);
        TypeInto(program, FormId::optionsDialog, "edtUser", kUserPassword);
        Click(program.control(FormId::optionsDialog, "okButton"));
        ASSERT_TRUE(Eventually([&] { return !IsWindowVisible(options); })) << "the options dialog closes";

        shownAtClose = ShownValues(program, FormId::mainWindow, MainWindowLayout());
        shownAtClose.merge(ShownValues(program, FormId::optionsDialog, OptionsDialogLayout()));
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
        HWND main = program.shown(FormId::mainWindow);
        ASSERT_TRUE(main) << "the main window is shown";
        EXPECT_EQ(ListItems(program.control(FormId::mainWindow, "entryList")), kEntries);
        WINDOWPLACEMENT place{};
        place.length = sizeof place;
        ASSERT_TRUE(GetWindowPlacement(main, &place));
        EXPECT_EQ(FourNumbers(place.rcNormalPosition), FourNumbers(placeAtClose.rcNormalPosition));

        Click(program.control(FormId::mainWindow, "optionsButton"));
        HWND options = program.shown(FormId::optionsDialog);
        ASSERT_TRUE(options) << "the options dialog is shown";
        std::map<std::string, std::string> shown =
            ShownValues(program, FormId::mainWindow, MainWindowLayout());
        shown.merge(ShownValues(program, FormId::optionsDialog, OptionsDialogLayout()));
        EXPECT_EQ(shown, shownAtClose);
        EXPECT_EQ(Text(program.control(FormId::optionsDialog, "edtOwner")), kOwnerPassword);
        EXPECT_EQ(Text(program.control(FormId::optionsDialog, "edtUser")), kUserPassword);
        PostMessageW(options, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(options); })) << "the options dialog closes";

        EXPECT_EQ(program.close(), std::optional<DWORD>(0))
            << "the program ends at the close box, without error";
    }
}

// What the program's thread has the keyboard focus on: a control, else its active window.
HWND FocusOf(HWND window) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread)) return nullptr;
    return thread.hwndFocus ? thread.hwndFocus : thread.hwndActive;
}

// Characters typed where the program's keyboard focus is, as the keyboard's messages reach it.
void TypeAtFocus(HWND window, std::string_view text) {
    HWND focus = FocusOf(window);
    ASSERT_TRUE(focus);
    Type(focus, text);
}

std::vector<std::string> StoredEntries() {
    std::vector<std::string> entries;
    const std::wstring key = std::wstring(kSettingsKey) + L"\\ListBox1_Items";
    DWORD count = 0, size = sizeof count;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Count", RRF_RT_REG_DWORD, nullptr, &count, &size))
        return entries;
    for (DWORD i = 0; i < count; ++i) {
        wchar_t text[MAX_PATH] = {};
        size = sizeof text;
        const std::wstring name = L"Item" + std::to_wstring(i);
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size))
            break;
        entries.push_back(Narrow(text));
    }
    return entries;
}

TEST_F(Win32Program, LettersTypedOnACheckBoxPressNoButtonAndAPathTypedAfterHinzufuegenIsAdded) {
    // Three entries from an earlier run.
    std::vector<std::string> entries = {"C:\\Daten\\a.pdf", "C:\\Daten\\b.pdf", "C:\\Daten\\c.pdf"};
    const std::wstring listKey = std::wstring(kSettingsKey) + L"\\ListBox1_Items";
    const DWORD count = 3;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, listKey.c_str(), L"Count", REG_DWORD, &count, sizeof count),
              0);
    for (DWORD i = 0; i < count; ++i) {
        const std::wstring item = Wide(entries[i]);
        ASSERT_EQ(
            RegSetKeyValueW(HKEY_CURRENT_USER, listKey.c_str(), (L"Item" + std::to_wstring(i)).c_str(),
                            REG_SZ, item.c_str(), static_cast<DWORD>((item.size() + 1) * sizeof(wchar_t))),
            0);
    }

    Program program;
    ASSERT_TRUE(program.started()) << GetLastError();
    HWND main = program.shown(FormId::mainWindow);
    ASSERT_TRUE(main) << "the main window is shown";
    HWND list = program.control(FormId::mainWindow, "entryList");
    ASSERT_TRUE(Eventually([&] { return ListItems(list) == entries; }));

    HWND encoding = program.control(FormId::mainWindow, "chkEnc");
    Click(encoding);
    ASSERT_TRUE(Eventually([&] { return Checked(encoding) && FocusOf(main) == encoding; }));
    TypeAtFocus(main, "latin1");
    // A click after the letters, in the queue's order: once it has cleared the box, the letters are done.
    Click(encoding);
    ASSERT_TRUE(Eventually([&] { return !Checked(encoding); }));
    EXPECT_EQ(ListItems(list), entries) << "neither \"&Löschen\" nor \"&Alle löschen\" was pressed";

    Click(program.control(FormId::mainWindow, "addEntryButton"));
    HWND dialog = program.shown(FormId::addEntryDialog);
    ASSERT_TRUE(dialog) << "the add-entry dialog is shown";
    ASSERT_TRUE(
        Eventually([&] { return FocusOf(main) != main && GetAncestor(FocusOf(main), GA_ROOT) == dialog; }));
    const std::string typed = "C:\\Daten\\abc.pdf";
    TypeAtFocus(main, typed);
    PostMessageW(FocusOf(main), WM_KEYDOWN, VK_RETURN, 1);
    entries.push_back(typed);
    EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(dialog); })) << "Enter added the entry";
    EXPECT_TRUE(Eventually([&] { return ListItems(list) == entries; }));

    EXPECT_EQ(program.close(), std::optional<DWORD>(0));
    EXPECT_EQ(StoredEntries(), entries);
}

TEST_F(Win32Program, LoadsTheShellAndThePickersOnlyWhenAPickerOpens) {
    Program program;
    ASSERT_TRUE(program.started()) << GetLastError();
    ASSERT_TRUE(program.shown(FormId::mainWindow));
    // The pickers' library brings the printing libraries with it.
    const std::vector<std::wstring> onDemand = {L"shell32.dll", L"comdlg32.dll", L"winspool.drv"};
    for (const std::wstring& library : onDemand) EXPECT_FALSE(program.loads(library)) << Narrow(library);

    Tick(program, FormId::mainWindow, "chkOutPath");
    HWND folderField = program.control(FormId::mainWindow, "edtOutDir");
    ASSERT_TRUE(Eventually([&] { return IsWindowEnabled(folderField); }));
    Click(FindWindowExW(folderField, nullptr, L"BUTTON", nullptr));
    HWND picker = nullptr;
    ASSERT_TRUE(Eventually([&] { return (picker = program.shownWindow(L"#32770")) != nullptr; }))
        << "the folder picker opens";
    EXPECT_TRUE(program.loads(L"shell32.dll"));
    PostMessageW(picker, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Eventually([&] { return program.shownWindow(L"#32770") == nullptr; }));
    EXPECT_EQ(program.close(), std::optional<DWORD>(0));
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
    ASSERT_TRUE(program.shown(FormId::mainWindow));
    Click(program.control(FormId::mainWindow, "addEntryButton"));
    ASSERT_TRUE(program.shown(FormId::addEntryDialog));
    Type(program.control(FormId::addEntryDialog, "edtFilename"), pdf);
    Click(program.control(FormId::addEntryDialog, "okButton"));
    HWND list = program.control(FormId::mainWindow, "entryList");
    ASSERT_TRUE(Eventually([&] { return ListItems(list) == std::vector<std::string>{pdf}; }));

    Click(program.control(FormId::mainWindow, "convertButton"));
    HWND log = program.control(FormId::mainWindow, "logMemo");
    EXPECT_TRUE(Eventually([&] {
        return Text(log).find("Fertig: 1 Datei umgewandelt") != std::string::npos;
    })) << Text(log);
    for (const char* made : {"Bericht.html", "Berichts.html", "Bericht_ind.html"})
        EXPECT_TRUE(testing::ReadFileText(data.path(made)).has_value()) << made;

    Click(program.control(FormId::mainWindow, "helpButton"));
    HWND help = nullptr;
    EXPECT_TRUE(Eventually([&] { return (help = FindWindowW(nullptr, L"Quillmere-Hilfe")) != nullptr; }))
        << "the manual's window";
    if (help) PostMessageW(help, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.close(), std::optional<DWORD>(0));
}

// What a message box of the program says; empty when none is shown.
std::string BoxText(const Program& program) {
    std::string text;
    if (HWND box = program.shownWindow(L"#32770"))
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            text += Text(child) + "\n";
    return text;
}

// An entry through "&Hinzufügen", typed into its dialog, and "&OK".
void AddEntry(const Program& program, const std::string& entry) {
    HWND list = program.control(FormId::mainWindow, "entryList");
    const std::size_t before = ListItems(list).size();
    Click(program.control(FormId::mainWindow, "addEntryButton"));
    ASSERT_TRUE(program.shown(FormId::addEntryDialog));
    HWND field = program.control(FormId::addEntryDialog, "edtFilename");
    SendMessageW(field, EM_SETSEL, 0, -1);
    Type(field, entry);
    ASSERT_TRUE(Eventually([&] { return Text(field) == entry; }));
    Click(program.control(FormId::addEntryDialog, "okButton"));
    ASSERT_TRUE(Eventually([&] { return ListItems(list).size() == before + 1; }));
}

class Win32ProgramEnd : public ::testing::Test {
  protected:
    void SetUp() override { RemoveSettings(); }
    void TearDown() override {
        SetAccess(kListKey, L"D:(A;;KA;;;WD)");
        RemoveSettings();
    }
};

// Run in a Wine prefix of its own (tests/windows/in_own_prefix.sh): the end of the session ends every
// program of the prefix that has a window.
TEST_F(Win32ProgramEnd, LogOffKeepsTheChangesAndRemovesTheScriptFolder) {
    if (!std::getenv("QM_OWN_PREFIX")) GTEST_SKIP() << "run in a prefix of its own";
    testing::TempTree tools, data;
    testing::CopyFileTo(testing::BuildFile("tests/windows/record_args.exe"), tools.path("record_args.exe"));
    const std::string pdf = data.path("Bericht.pdf");
    e2e::WriteTinyPdf(pdf, "Bericht");
    // The options name a stand-in converter, and a Ghostscript that only has to exist.
    tools.file("gs\\gs7.07\\bin\\GSWIN32C.EXE", "");
    SetText("chkPDFto_Checked", "TRUE");
    SetText("edtPDFto_Text", tools.path("record_args.exe"));
    SetText("chkGS_Checked", "TRUE");
    SetText("edtGS_Text", tools.path("gs\\gswin32c.exe"));
    ASSERT_TRUE(ScriptFolders().empty());

    Program program;
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.shown(FormId::mainWindow));
    Tick(program, FormId::mainWindow, "chkComplex");
    AddEntry(program, pdf);
    Click(program.control(FormId::mainWindow, "convertButton"));
    HWND log = program.control(FormId::mainWindow, "logMemo");
    ASSERT_TRUE(Eventually([&] { return Text(log).find("Fertig") != std::string::npos; }))
        << Text(log) << BoxText(program);
    ASSERT_EQ(ScriptFolders().size(), 1u) << "the conversion made its script folder";

    // Wine's log-off: WM_QUERYENDSESSION and WM_ENDSESSION to every window, then the programs end.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION logOff{};
    std::wstring commandLine = L"wineboot.exe --end-session --force --shutdown";
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &logOff));
    EXPECT_EQ(WaitForSingleObject(logOff.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(logOff.hThread);
    CloseHandle(logOff.hProcess);
    program.end();

    EXPECT_EQ(StoredText(kSettingsKey, "chkComplex_Checked"), std::optional<std::string>("TRUE"));
    EXPECT_EQ(StoredNumber(kListKey, "Count"), std::optional<DWORD>(1));
    EXPECT_EQ(StoredText(kListKey, "Item0"), std::optional<std::string>(pdf));
    EXPECT_EQ(ScriptFolders(), std::vector<std::string>{});
}

// The list's sub-key read-only: the save writes the values before the list, stops there and says so.
TEST_F(Win32ProgramEnd, ASaveThatCannotWriteTheListKeepsTheValuesBeforeIt) {
    ASSERT_TRUE(SetAccess(kListKey, L"D:(A;;KR;;;WD)(A;;SD;;;WD)(A;;WD;;;WD)(A;;RC;;;WD)"));
    {
        HKEY list = nullptr;
        ASSERT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kListKey, 0, KEY_SET_VALUE, &list), ERROR_SUCCESS)
            << "the registry enforces the key's access";
    }
    Program program;
    ASSERT_TRUE(program.started());
    HWND main = program.shown(FormId::mainWindow);
    ASSERT_TRUE(main);
    Tick(program, FormId::mainWindow, "chkComplex");  // written before the list
    Tick(program, FormId::mainWindow, "chkSubDirs");  // after it
    AddEntry(program, "C:\\Daten\\Bericht.pdf");
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);

    HWND box = nullptr;
    ASSERT_TRUE(Eventually([&] { return (box = program.shownWindow(L"#32770")) != nullptr; }))
        << "the error is shown";
    EXPECT_EQ(Text(box), "Fehler") << "the error box's title";
    std::string message;
    HWND ok = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == IDOK) ok = child;
        if (Text(child).find("Einstellungen") != std::string::npos) message = Text(child);
    }
    EXPECT_EQ(message.rfind("Die Einstellungen können nicht gespeichert werden.\n", 0), 0u) << message;
    EXPECT_NE(message.find("ListBox1_Items"), std::string::npos) << message;
    ASSERT_TRUE(ok);
    Click(ok);
    EXPECT_TRUE(Eventually([&] { return program.ended(); })) << "the program ends as the close asked";

    EXPECT_EQ(StoredText(kSettingsKey, "chkComplex_Checked"), std::optional<std::string>("TRUE"));
    EXPECT_TRUE(StoredText(kSettingsKey, "edtZoom_Text").has_value());
    EXPECT_EQ(StoredText(kSettingsKey, "chkSubDirs_Checked"), std::nullopt);
    EXPECT_EQ(StoredText(kSettingsKey, "edtOutDir_Text"), std::nullopt);
    EXPECT_EQ(StoredNumber(kListKey, "Count"), std::nullopt);
}

}  // namespace
}  // namespace qm
