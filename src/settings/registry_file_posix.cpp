/*
 * Turns the settings file into a tree for a batch and, at commit, formats that whole tree back
 * into the file. When the text does not parse, begin() moves the file aside and starts empty; if
 * the move fails, the batch still starts empty but its commit is refused. Messages about this wait
 * in the store until takeNotice() collects them. An OsError while reading or saving leaves as a
 * KeyStoreError. The remaining functions work out the file's path and keep one shared store on it.
 */
#include "settings/registry_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/os_error.h"
#include "settings/registry_text.h"

namespace qm {

namespace {

// The fallback for an unset or empty HOME. pw_dir points into the local buffer, so the text is
// copied into the returned string before the buffer goes. A failed lookup, a missing entry or a
// buffer too small for the entry gives "/".
std::string HomeFromPasswordFile() {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
        return found->pw_dir;
    }
    return "/";
}

}  // namespace

RegistryFile::RegistryFile(std::string path) : path_(std::move(path)) {}

std::unique_ptr<KeyBatch> RegistryFile::begin() {
    std::optional<std::string> content;
    try {
        content = ReadWholeFile(path_);
    } catch (const OsError& e) {
        throw KeyStoreError(std::string("Die Einstellungen können nicht gelesen werden.\n") + e.what());
    }

    RegistryNode root;
    // Captured by value in the commit callback, so the verdict belongs to this batch alone; the
    // next begin() reads the file again and decides afresh.
    bool writable = true;
    // An empty file holds nothing to keep; only a file with content of another kind is set aside.
    if (content && !content->empty()) {
        if (auto parsed = ParseRegistryText(*content)) {
            root = std::move(*parsed);
        } else {
            const std::string aside = path_ + ".bad";
            try {
                const std::string moved = RenameAside(path_, aside);
                notice_ = "Die Einstellungsdatei " + QuotedPath(path_) +
                          " ist keine gültige Registrierungsdatei und wurde in " + QuotedPath(moved) +
                          " umbenannt.\nQuillmere startet mit den Standardeinstellungen.";
            } catch (const OsError& e) {
                // Left in place, it must not be overwritten: nothing the user had is destroyed.
                writable = false;
                // Each begin() comes through here while the file stays in place; told_ keeps the
                // same message from being raised for every batch.
                if (!told_) {
                    notice_ = "Die Einstellungsdatei " + QuotedPath(path_) +
                              " ist keine gültige Registrierungsdatei und kann nicht in " +
                              QuotedPath(aside) +
                              " umbenannt werden.\nQuillmere startet mit den Standardeinstellungen und "
                              "speichert keine Einstellungen, solange die Datei dort liegt.\n" +
                              e.what();
                }
            }
            told_ = true;
        }
    }

    // The callback holds `this` for path_, so the store must still exist when a batch commits.
    auto commit = [this, writable](const RegistryNode& tree) {
        if (!writable) {
            throw KeyStoreError("Die Einstellungen können nicht gespeichert werden: " + QuotedPath(path_) +
                                " ist keine gültige Registrierungsdatei und wird nicht überschrieben.");
        }
        try {
            const std::string folder = ParentFolder(path_);
            // A folder it makes is the user's alone, whatever the umask; one that is there already (perhaps
            // a link into the user's dotfiles) keeps its mode. A failed chmod leaves the file's own mode
            // 0600 as the guard.
            if (CreateFolderTree(folder, 0700)) (void)::chmod(folder.c_str(), 0700);
            WriteFileAtomically(path_, FormatRegistryText(tree), 0600);
        } catch (const OsError& e) {
            throw KeyStoreError(std::string("Die Einstellungen können nicht gespeichert werden.\n") +
                                e.what());
        }
    };
    return std::make_unique<TreeBatch>(std::move(root), commit);
}

std::optional<std::string> RegistryFile::takeNotice() {
    // An optional that was moved from still counts as holding a value. Without the reset the next
    // call would hand out a notice again, with unspecified text.
    auto notice = std::move(notice_);
    notice_.reset();
    return notice;
}

std::string UserSettingsFilePath(const std::optional<std::string>& xdgConfigHome,
                                 const std::optional<std::string>& home) {
    // A relative XDG_CONFIG_HOME is passed over like an empty one. "/home/a/cfg/" loses its
    // trailing slash and gives "/home/a/cfg/Kestrova/Quillmere.reg".
    std::string config;
    if (xdgConfigHome && !xdgConfigHome->empty() && xdgConfigHome->front() == '/') {
        config = *xdgConfigHome;
    } else {
        config = (home && !home->empty() ? *home : HomeFromPasswordFile()) + "/.config";
    }
    while (config.size() > 1 && config.back() == '/') config.pop_back();
    return config + "/Kestrova/Quillmere.reg";
}

std::string UserSettingsFilePath() {
    return UserSettingsFilePath(EnvironmentVariable("XDG_CONFIG_HOME"), EnvironmentVariable("HOME"));
}

std::shared_ptr<KeyStore> UserSettingsFile() {
    // Made on the first call, which is also when the environment is read; later changes to it do
    // not move the file.
    static const std::shared_ptr<KeyStore> store = std::make_shared<RegistryFile>(UserSettingsFilePath());
    return store;
}

std::shared_ptr<KeyStore> UserSettingsStore() {
    return UserSettingsFile();
}

}  // namespace qm
