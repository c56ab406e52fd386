#include <windows.h>

#include <algorithm>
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

// What a key that does not exist holds.
const RegistryNode& NoKey() {
    static const RegistryNode none;
    return none;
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

// Brings a key that held `from` to hold `to`: values that differ are written, values and sub-keys that
// `to` lacks are deleted, sub-keys that differ are compared in turn. Nothing else is touched. Stopping at
// the first failure, it throws; otherwise it goes on past failures, as undoing a failed save must.
class ChangeWriter {
  public:
    explicit ChangeWriter(bool stopAtFailure) : stopAtFailure_(stopAtFailure) {}

    void apply(HKEY key, const std::string& path, const RegistryNode& from, const RegistryNode& to) const {
        for (const auto& [name, value] : from.values()) {
            if (!to.findValue(name)) deleted(::RegDeleteValueW(key, Wide(name).c_str()), path + "\\" + name);
        }
        for (const auto& [name, value] : to.values()) {
            const RegistryValue* old = from.findValue(name);
            if (old && *old == value) continue;
            succeeded(::RegSetValueExW(key, Wide(name).c_str(), 0, value.type,
                                       reinterpret_cast<const BYTE*>(value.bytes.data()),
                                       static_cast<DWORD>(value.bytes.size())),
                      path + "\\" + name);
        }
        for (const RegistryNode& child : from.children()) {
            if (!to.findChild(child.name)) {
                deleted(::RegDeleteTreeW(key, Wide(child.name).c_str()), path + "\\" + child.name);
            }
        }
        for (const RegistryNode& child : to.children()) {
            const RegistryNode* old = from.findChild(child.name);
            if (old && *old == child) continue;
            const std::string childPath = path + "\\" + child.name;
            OpenedKey opened;
            if (succeeded(
                    ::RegCreateKeyExW(key, Wide(child.name).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      kChangeAccess, nullptr, opened.out(), nullptr),
                    childPath)) {
                apply(opened.get(), childPath, old ? *old : NoKey(), child);
            }
        }
    }

  private:
    bool succeeded(LSTATUS code, const std::string& path) const {
        if (code == ERROR_SUCCESS) return true;
        if (stopAtFailure_) throw KeyStoreError(kCannotSave + FailureAt(code, path));
        return false;
    }

    // What someone else deleted first is deleted all the same.
    void deleted(LSTATUS code, const std::string& path) const {
        succeeded(code == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : code, path);
    }

    bool stopAtFailure_;
};

const RegistryNode* Find(const RegistryNode& root, const std::vector<std::string>& parts) {
    const RegistryNode* node = root.findChild(kCurrentUserHive);
    for (const std::string& part : parts) {
        if (!node) break;
        node = node->findChild(part);
    }
    return node;
}

// Writes the difference between the key as it was read and as the batch left it. A save that fails
// half-way is undone as far as the registry lets it.
void Save(const std::vector<std::string>& parts, const RegistryNode& before, const RegistryNode& after) {
    const RegistryNode* from = Find(before, parts);
    const RegistryNode* to = Find(after, parts);
    // A batch opens no key above the store's own, so it can create that key but never delete it.
    if (!to || (from && *from == *to)) return;
    const std::string path = FullPath(parts);
    OpenedKey key;
    DWORD disposition = 0;
    const LSTATUS code =
        ::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(Joined(parts)).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          kChangeAccess, nullptr, key.out(), &disposition);
    if (code != ERROR_SUCCESS) throw KeyStoreError(kCannotSave + FailureAt(code, path));
    try {
        ChangeWriter(true).apply(key.get(), path, from ? *from : NoKey(), *to);
    } catch (const KeyStoreError&) {
        ChangeWriter(false).apply(key.get(), path, *to, from ? *from : NoKey());
        if (disposition == REG_CREATED_NEW_KEY)
            (void)::RegDeleteTreeW(HKEY_CURRENT_USER, Wide(Joined(parts)).c_str());
        throw;
    }
}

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
          tree_(std::move(loaded), [this](const RegistryNode& changed) {
              Save(storeParts_, saved_, changed);
              saved_ = changed;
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
    std::vector<std::string> storeParts_;
    RegistryNode saved_;  // what the registry holds as far as this batch knows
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
