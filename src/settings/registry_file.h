#pragma once
// The settings key kept in a registry text file of the user's own: read whole for every batch, written
// whole and atomically at every commit, so that a save changes only the values it writes and a file is
// never left half written.

#include <memory>
#include <optional>
#include <string>

#include "settings/key_store.h"

namespace qm {

class RegistryFile : public KeyStore {
  public:
    explicit RegistryFile(std::string path);

    // A file that is not a registry text file is renamed to "<name>.bad" (or ".bad.1", ... when taken)
    // and the batch starts empty; takeNotice() then holds the message for the user. A file that cannot be
    // read throws KeyStoreError.
    std::unique_ptr<KeyBatch> begin() override;
    std::optional<std::string> takeNotice() override;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::optional<std::string> notice_;
    bool told_ = false;
};

// $XDG_CONFIG_HOME/Kestrova/Quillmere.reg; without an absolute XDG_CONFIG_HOME, $HOME/.config/... .
std::string UserSettingsFilePath(const std::optional<std::string>& xdgConfigHome,
                                 const std::optional<std::string>& home);
std::string UserSettingsFilePath();

// The program's one store on that file, shared by both windows.
std::shared_ptr<KeyStore> UserSettingsFile();

}  // namespace qm
