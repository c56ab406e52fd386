#pragma once
// The per-user settings key, as the registry offers it: keys with named values and sub-keys. A store is
// used in batches: begin() takes the store's current contents, reads and writes go to that batch, and
// commit() makes its changes last, all together.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/registry_value.h"

namespace qm {

// A key or value that cannot be created, written or deleted, or a store that cannot be read or saved.
// The text is meant for the user.
class KeyStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An open key. Names are compared without regard to case, as in the registry.
class SettingsKey {
  public:
    virtual ~SettingsKey() = default;

    virtual std::optional<RegistryValue> readValue(const std::string& name) const = 0;
    // Missing, or a value of another kind: nullopt.
    std::optional<std::string> readText(const std::string& name) const;
    std::optional<std::int32_t> readInteger(const std::string& name) const;

    // Creates or replaces the value. Throws KeyStoreError.
    virtual void writeValue(const std::string& name, const RegistryValue& value) = 0;
    void writeText(const std::string& name, const std::string& text) {
        writeValue(name, MakeTextValue(text));
    }
    void writeInteger(const std::string& name, std::int32_t n) { writeValue(name, MakeIntegerValue(n)); }

    // The value names in the key's order.
    virtual std::vector<std::string> valueNames() const = 0;
    // A missing value is not an error. Throws KeyStoreError.
    virtual void deleteValue(const std::string& name) = 0;

    virtual std::vector<std::string> subKeyNames() const = 0;
    // nullptr when the sub-key does not exist and `create` is false. Throws KeyStoreError when it cannot
    // be created. The key lives as long as its batch and until it is deleted.
    virtual std::unique_ptr<SettingsKey> openSubKey(const std::string& name, bool create) = 0;
    // Deletes the sub-key with everything below it; a missing one is not an error. Throws KeyStoreError.
    virtual void deleteSubKey(const std::string& name) = 0;
};

class KeyBatch {
  public:
    virtual ~KeyBatch() = default;
    // The key at `path` below HKEY_CURRENT_USER, its parts separated by backslashes
    // ("Software\Kestrova\Quillmere"). nullptr when it does not exist and `create` is false; throws
    // KeyStoreError when it cannot be created.
    virtual std::unique_ptr<SettingsKey> openKey(const std::string& path, bool create) = 0;
    // Makes the batch's changes last, all at once. Throws KeyStoreError; the store then stays as it was.
    virtual void commit() = 0;
};

class KeyStore {
  public:
    virtual ~KeyStore() = default;
    // A batch on the store's current contents. Throws KeyStoreError when they cannot be read.
    virtual std::unique_ptr<KeyBatch> begin() = 0;
    // A message for the user left by an earlier begin() (a damaged store set aside), handed out once.
    virtual std::optional<std::string> takeNotice() { return std::nullopt; }
};

// The key of both windows' settings below HKEY_CURRENT_USER.
inline constexpr const char* kSettingsKeyPath = "Software\\Kestrova\\Quillmere";

// The program's one settings store: the registry text file on Linux, the registry on Windows.
std::shared_ptr<KeyStore> UserSettingsStore();

}  // namespace qm
