#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/os_error.h"
#include "platform/windows_text.h"
#include "settings/registry_store.h"
#include "settings/registry_tree.h"

namespace qm {

namespace {

const char* const kCannotRead = "Die Einstellungen können nicht gelesen werden.\n";
const char* const kCannotSave = "Die Einstellungen können nicht gespeichert werden.\n";

// Enough to enumerate, change and delete values and sub-keys.
constexpr REGSAM kChangeAccess = KEY_READ | KEY_WRITE | DELETE;

class OpenedKey {
  public:
    OpenedKey() = default;
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    ~OpenedKey() {
        if (key_) ::RegCloseKey(key_);
    }

    HKEY get() const { return key_; }
    HKEY* out() { return &key_; }

  private:
    HKEY key_ = nullptr;
};

// The key or value that failed, then the system's own message.
std::string FailureAt(LSTATUS code, const std::string& path) {
    return OsError(static_cast<int>(code), path).what();
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& part : parts) path += (path.empty() ? "" : "\\") + part;
    return path;
}

std::string FullPath(const std::vector<std::string>& parts) {
    return parts.empty() ? kCurrentUserHive : std::string(kCurrentUserHive) + "\\" + Joined(parts);
}

// Every value and sub-key below `key` into `node`. Values keep their type and bytes exactly, whatever
// they hold: judging them is for the readers (TextOf, IntegerOf).
void Load(HKEY key, const std::string& path, RegistryNode& node) {
    const auto check = [&](LSTATUS code) {
        if (code != ERROR_SUCCESS) throw KeyStoreError(kCannotRead + FailureAt(code, path));
    };
    DWORD longestKeyName = 0;
    DWORD longestValueName = 0;
    DWORD largestData = 0;
    check(::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &longestKeyName, nullptr, nullptr,
                             &longestValueName, &largestData, nullptr, nullptr));

    std::wstring name(longestValueName + 1, L'\0');
    std::string data(largestData, '\0');
    for (DWORD index = 0;;) {
        auto nameLength = static_cast<DWORD>(name.size());
        auto dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        const LSTATUS code = ::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                             reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (code == ERROR_NO_MORE_ITEMS) break;
        if (code == ERROR_MORE_DATA) {
            // Grown since it was measured: the same value again with room enough.
            name.resize(name.size() * 2);
            data.resize(std::max<std::size_t>(dataSize, data.size() * 2));
            continue;
        }
        check(code);
        node.setValue(Narrow({name.data(), nameLength}), RegistryValue{type, data.substr(0, dataSize)});
        ++index;
    }

    name.assign(longestKeyName + 1, L'\0');
    for (DWORD index = 0;;) {
        auto nameLength = static_cast<DWORD>(name.size());
        const LSTATUS code =
            ::RegEnumKeyExW(key, index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (code == ERROR_NO_MORE_ITEMS) break;
        if (code == ERROR_MORE_DATA) {
            name.resize(name.size() * 2);
            continue;
        }
        check(code);
        const std::wstring childName(name.data(), nameLength);
        const std::string narrowName = Narrow(childName);
        OpenedKey child;
        check(::RegOpenKeyExW(key, childName.c_str(), 0, KEY_READ, child.out()));
        Load(child.get(), path + "\\" + narrowName, node.child(narrowName));
        ++index;
    }
}

const RegistryNode* Find(const RegistryNode& root, const std::vector<std::string>& parts) {
    const RegistryNode* node = &root;
    for (const std::string& part : parts) {
        node = node->findChild(part);
        if (!node) break;
    }
    return node;
}

// One change of a batch, as the batch made it: a value, or (with an empty name) a key made or deleted, or
// the key's default value.
struct Change {
    std::string keyPath;  // from the hive on
    std::string valueName;
};

// Writes a batch's changes to the registry one by one, in the order the batch made them, as far as they
// still differ from what was read. The first failure stops it; what was written before stays.
class ChangeWriter {
  public:
    ChangeWriter(const RegistryNode& before, const RegistryNode& after) : before_(before), after_(after) {}

    void write(const Change& change) {
        const std::vector<std::string> parts = SplitKeyPath(change.keyPath);
        const RegistryNode* from = Find(before_, parts);
        const RegistryNode* to = Find(after_, parts);
        // The hive itself is never written to.
        if (parts.size() < 2) return;
        const std::vector<std::string> below(parts.begin() + 1, parts.end());
        if (!to) {
            // Deleted with everything below it; what someone else deleted first is deleted all the same.
            if (!from) return;
            keys_.clear();
            const LSTATUS code = ::RegDeleteTreeW(HKEY_CURRENT_USER, Wide(Joined(below)).c_str());
            if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND) fail(code, FullPath(below));
            return;
        }
        HKEY key = open(below);
        if (change.valueName.empty() && from) {
            // A key deleted and made anew in the batch: what the new one lacks goes.
            for (const auto& [name, value] : from->values()) {
                if (!name.empty() && !to->findValue(name)) deleteValue(key, below, name);
            }
            for (const RegistryNode& child : from->children()) {
                if (to->findChild(child.name)) continue;
                keys_.clear();
                key = open(below);
                const LSTATUS code = ::RegDeleteTreeW(key, Wide(child.name).c_str());
                if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND)
                    fail(code, FullPath(below) + "\\" + child.name);
            }
        }
        const RegistryValue* old = from ? from->findValue(change.valueName) : nullptr;
        const RegistryValue* value = to->findValue(change.valueName);
        if (!value) {
            if (old) deleteValue(key, below, change.valueName);
            return;
        }
        if (old && *old == *value) return;
        const LSTATUS code = ::RegSetValueExW(key, Wide(change.valueName).c_str(), 0, value->type,
                                              reinterpret_cast<const BYTE*>(value->bytes.data()),
                                              static_cast<DWORD>(value->bytes.size()));
        if (code != ERROR_SUCCESS) fail(code, FullPath(below) + "\\" + change.valueName);
    }

  private:
    [[noreturn]] static void fail(LSTATUS code, const std::string& path) {
        throw KeyStoreError(kCannotSave + FailureAt(code, path));
    }

    void deleteValue(HKEY key, const std::vector<std::string>& below, const std::string& name) {
        const LSTATUS code = ::RegDeleteValueW(key, Wide(name).c_str());
        if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND) fail(code, FullPath(below) + "\\" + name);
    }

    // The key, made when missing; kept open for the changes after it.
    HKEY open(const std::vector<std::string>& below) {
        const std::string path = Joined(below);
        auto& opened = keys_[path];
        if (!opened) {
            auto key = std::make_unique<OpenedKey>();
            const LSTATUS code =
                ::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  kChangeAccess, nullptr, key->out(), nullptr);
            if (code != ERROR_SUCCESS) fail(code, FullPath(below));
            opened = std::move(key);
        }
        return opened->get();
    }

    const RegistryNode& before_;
    const RegistryNode& after_;
    std::map<std::string, std::unique_ptr<OpenedKey>> keys_;
};

bool Within(const std::vector<std::string>& parts, const std::vector<std::string>& storeParts) {
    if (parts.size() < storeParts.size()) return false;
    for (std::size_t i = 0; i < storeParts.size(); ++i) {
        if (!SameName(parts[i], storeParts[i])) return false;
    }
    return true;
}

class RegistryBatch : public KeyBatch {
  public:
    RegistryBatch(std::vector<std::string> storeParts, RegistryNode loaded)
        : storeParts_(std::move(storeParts)),
          saved_(loaded),
          tree_(
              std::move(loaded), [this](const RegistryNode& changed) { save(changed); },
              [this](const std::string& keyPath, const std::string& valueName) {
                  changes_.push_back({keyPath, valueName});
              }) {}

    std::unique_ptr<SettingsKey> openKey(const std::string& path, bool create) override {
        // Only the store's key was read: any other would look empty, and its values lost at commit.
        if (!Within(SplitKeyPath(path), storeParts_)) {
            throw KeyStoreError("Der Schlüssel „" + FullPath(SplitKeyPath(path)) +
                                "“ gehört nicht zu den Einstellungen in „" + FullPath(storeParts_) + "“.");
        }
        return tree_.openKey(path, create);
    }

    void commit() override { tree_.commit(); }

  private:
    // The changes in the order they were made, so that a failure stops the save at the failing value and
    // keeps the values written before it.
    void save(const RegistryNode& changed) {
        ChangeWriter writer(saved_, changed);
        std::set<std::pair<std::string, std::string>> done;
        for (const Change& change : changes_) {
            if (done.insert({change.keyPath, change.valueName}).second) writer.write(change);
        }
        changes_.clear();
        saved_ = changed;
    }

    std::vector<std::string> storeParts_;
    RegistryNode saved_;  // what the registry holds as far as this batch knows
    std::vector<Change> changes_;
    TreeBatch tree_;
};

}  // namespace

RegistryStore::RegistryStore(std::string keyPath) : keyPath_(std::move(keyPath)) {}

std::unique_ptr<KeyBatch> RegistryStore::begin() {
    const std::vector<std::string> parts = SplitKeyPath(keyPath_);
    RegistryNode root;
    OpenedKey key;
    const LSTATUS code =
        ::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(Joined(parts)).c_str(), 0, KEY_READ, key.out());
    if (code == ERROR_SUCCESS) {
        RegistryNode* node = &root.child(kCurrentUserHive);
        for (const std::string& part : parts) node = &node->child(part);
        Load(key.get(), FullPath(parts), *node);
    } else if (code != ERROR_FILE_NOT_FOUND) {
        throw KeyStoreError(kCannotRead + FailureAt(code, FullPath(parts)));
    }
    return std::make_unique<RegistryBatch>(parts, std::move(root));
}

std::shared_ptr<KeyStore> UserSettingsStore() {
    static const std::shared_ptr<KeyStore> store = std::make_shared<RegistryStore>(kSettingsKeyPath);
    return store;
}

}  // namespace qm
