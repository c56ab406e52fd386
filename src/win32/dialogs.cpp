/*
 * Asks the user for files, folders and save names through the system's dialogs, and shows error
 * messages. PickFile uses the older GetOpenFileNameW, while the other three pickers share
 * FileDialog, which wraps the COM dialog. Each of those creates a FileDialog, gives up if get() is
 * null, sets types and start folder, and then calls show(), which blocks until the user answers.
 * Paths and texts are converted with Wide on the way in and Narrow on the way out, and an empty
 * result stands for a cancel as well as a failure.
 */
#include "win32/dialogs.h"

#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

#include "platform/windows_text.h"
#include "win32/system_library.h"
#include "window_logic/controls.h"
#include "window_logic/dialog_showing.h"

namespace qm {

std::optional<std::string> PickFile(HWND owner, const FileQuestion& question, const std::string& filter) {
    // The filter's pairs stand between "|"; the dialog wants them between NULs, ending in two.
    std::wstring pairs = Wide(filter);
    // For example, "Text|*.txt" becomes "Text", NUL, "*.txt", and the two NULs appended below
    // close the list.
    for (wchar_t& c : pairs) {
        if (c == L'|') c = L'\0';
    }
    pairs.append(2, L'\0');
    std::wstring file = Wide(question.fileName);
    // The buffer carries the suggested name in and the chosen path out. It holds at least 32768
    // characters, or the name and its NUL if that is longer; the resize fills the rest with NULs.
    file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');
    const std::wstring folder = Wide(question.startFolder);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // The structure only points into pairs, file and folder, so these strings must stay alive and
    // unchanged until the dialog returns.
    dialog.lpstrFilter = filter.empty() ? nullptr : pairs.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.Flags =
        OFN_EXPLORER | OFN_HIDEREADONLY | (question.mustExist ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0);
    static const auto open =
        SystemFunction<decltype(::GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    if (!open(&dialog)) return std::nullopt;  // cancelled, or a failure the dialog has shown
    // The string still has its full buffer length here; cutting it at the first NUL keeps the
    // padding out of the result.
    file.resize(wcslen(file.c_str()));
    return Narrow(file);
}

namespace {

// COM on the calling thread, from its first picker until the program ends.
void StartCom() {
    static const auto start = SystemFunction<decltype(::CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    // An apartment belongs to a thread, so each thread that opens a picker enters its own, once.
    // Shell dialogs need the single-threaded kind.
    thread_local const HRESULT started = start(nullptr, COINIT_APARTMENTTHREADED);
    (void)started;  // already started by the caller is as good
}

// The system's current open or save dialog, its answers as file system paths.
class FileDialog {
  public:
    // On failure dialog_ stays null. startIn and setTypes use it unchecked, so callers must test
    // get() first.
    FileDialog(REFCLSID kind, FILEOPENDIALOGOPTIONS options) {
        StartCom();
        static const auto create =
            SystemFunction<decltype(::CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
        // IFileDialog is the interface the open and the save dialog have in common, so one class
        // serves both kinds.
        if (FAILED(create(kind, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                          reinterpret_cast<void**>(&dialog_))))
            return;
        FILEOPENDIALOGOPTIONS own = 0;
        dialog_->GetOptions(&own);
        // The new options are added to the dialog's own defaults, which a plain SetOptions would
        // wipe out. FOS_FORCEFILESYSTEM limits the choice to items with a file system path, which
        // show() asks for.
        dialog_->SetOptions(own | options | FOS_FORCEFILESYSTEM);
    }
    ~FileDialog() {
        if (dialog_) dialog_->Release();
    }
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    IFileDialog* get() const { return dialog_; }

    // Starts in the folder; an empty one, or one that is gone, means the user's documents folder.
    void startIn(const std::string& folder) {
        static const auto parse = SystemFunction<decltype(::SHCreateItemFromParsingName)>(
            L"shell32.dll", "SHCreateItemFromParsingName");
        static const auto known =
            SystemFunction<decltype(::SHGetKnownFolderItem)>(L"shell32.dll", "SHGetKnownFolderItem");
        IShellItem* item = nullptr;
        void** into = reinterpret_cast<void**>(&item);
        // A failed parse leaves item null, so the documents folder can be written into the same
        // pointer.
        if (folder.empty() || FAILED(parse(Wide(folder).c_str(), nullptr, IID_IShellItem, into)))
            known(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, IID_IShellItem, into);
        // With neither folder to be had, the dialog opens where the system chooses.
        if (item == nullptr) return;
        // SetFolder takes precedence over the folder the system remembers from the last use, which
        // SetDefaultFolder would not. The dialog keeps its own reference, so ours is released.
        dialog_->SetFolder(item);
        item->Release();
    }

    // The first type of the list selected.
    void setTypes(const std::vector<std::pair<std::string, std::wstring>>& types) {
        std::vector<std::wstring> captions;
        // All captions are converted before any pointer is taken: a growing vector moves its
        // strings, and a short string's characters move with it.
        for (const auto& type : types) captions.push_back(Wide(type.first));
        std::vector<COMDLG_FILTERSPEC> specs;
        for (std::size_t i = 0; i < types.size(); ++i)
            specs.push_back({captions[i].c_str(), types[i].second.c_str()});
        dialog_->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        // The index counts from 1.
        dialog_->SetFileTypeIndex(1);
    }

    // The chosen paths; none when the user cancelled or the dialog could not open.
    std::vector<std::string> show(HWND owner) {
        std::vector<std::string> chosen;
        if (!dialog_ || FAILED(dialog_->Show(owner))) return chosen;
        static const auto release = SystemFunction<decltype(::CoTaskMemFree)>(L"ole32.dll", "CoTaskMemFree");
        // Takes over the item and releases it in either case. The name is memory the shell
        // allocated, so it goes back through CoTaskMemFree; an item without a file system path is
        // left out.
        const auto take = [&chosen](IShellItem* item) {
            PWSTR name = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name))) {
                chosen.push_back(Narrow(name));
                release(name);
            }
            item->Release();
        };
        IFileOpenDialog* open = nullptr;
        // Only an open dialog answers to IFileOpenDialog. A save dialog fails here and gives its
        // one result through GetResult.
        if (FAILED(dialog_->QueryInterface(IID_PPV_ARGS(&open)))) {
            IShellItem* item = nullptr;
            if (SUCCEEDED(dialog_->GetResult(&item))) take(item);
            return chosen;
        }
        IShellItemArray* items = nullptr;
        // GetResults serves single and multiple selection alike; a picked folder arrives as an
        // array of one.
        if (SUCCEEDED(open->GetResults(&items))) {
            DWORD count = 0;
            items->GetCount(&count);
            for (DWORD index = 0; index < count; ++index) {
                IShellItem* item = nullptr;
                if (SUCCEEDED(items->GetItemAt(index, &item))) take(item);
            }
            items->Release();
        }
        open->Release();
        return chosen;
    }

  private:
    IFileDialog* dialog_ = nullptr;
};

}  // namespace

std::vector<std::string> PickPdfs(HWND owner, const std::string& startFolder) {
    FileDialog dialog(CLSID_FileOpenDialog, FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
    if (!dialog.get()) return {};
    dialog.setTypes({{kPdfFilesType, L"*.pdf"}, {kAllFilesType, L"*.*"}});
    dialog.startIn(startFolder);
    return dialog.show(owner);
}

std::optional<std::string> PickFolderOf(HWND owner, const std::string& startFolder) {
    // No file types are set, as the dialog picks folders here.
    FileDialog dialog(CLSID_FileOpenDialog, FOS_PICKFOLDERS | FOS_PATHMUSTEXIST);
    if (!dialog.get()) return std::nullopt;
    dialog.startIn(startFolder);
    std::vector<std::string> chosen = dialog.show(owner);
    if (chosen.empty()) return std::nullopt;
    return chosen.front();
}

std::optional<std::string> PickTextFileToSave(HWND owner, const std::string& startFolder,
                                              const std::string& fileName) {
    FileDialog dialog(CLSID_FileSaveDialog, FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST);
    if (!dialog.get()) return std::nullopt;
    dialog.setTypes({{kTextFilesType, L"*.txt"}, {kAllFilesType, L"*.*"}});
    // With the text type selected, a typed "notes" comes back as "notes.txt".
    dialog.get()->SetDefaultExtension(L"txt");
    dialog.get()->SetFileName(Wide(fileName).c_str());
    dialog.startIn(startFolder);
    std::vector<std::string> chosen = dialog.show(owner);
    if (chosen.empty()) return std::nullopt;
    return chosen.front();
}

void ShowErrorMessage(HWND owner, const std::string& text) {
    // The converted strings are temporaries that live until the whole call ends, so they last as
    // long as the box is open.
    MessageBoxW(owner, Wide(text).c_str(), Wide(kErrorTitle).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace qm
