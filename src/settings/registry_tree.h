#pragma once
// Keys held in memory, and batches on them: the common ground of the file store and the memory store.

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "settings/key_store.h"

namespace qm {

// One key: its values in the order they were first written, and its sub-keys. Look-ups by name go through
// an index (names compared without regard to case), so a key with many values reads and writes in time
// linear in their number. Copies are deep.
class RegistryNode {
  public:
    using Value = std::pair<std::string, RegistryValue>;

    RegistryNode() = default;
    explicit RegistryNode(std::string nodeName) : name(std::move(nodeName)) {}
    RegistryNode(const RegistryNode& other);
    RegistryNode& operator=(const RegistryNode& other);
    // Moves keep the index: a list's elements stay where they are.
    RegistryNode(RegistryNode&&) noexcept = default;
    RegistryNode& operator=(RegistryNode&&) noexcept = default;

    std::string name;

    const std::list<Value>& values() const { return values_; }
    const std::list<RegistryNode>& children() const { return children_; }

    const RegistryValue* findValue(const std::string& valueName) const;
    void setValue(const std::string& valueName, RegistryValue value);
    void removeValue(const std::string& valueName);
    RegistryNode* findChild(const std::string& childName);
    const RegistryNode* findChild(const std::string& childName) const;
    RegistryNode& child(const std::string& childName);  // created when missing
    void removeChild(const std::string& childName);

    // The same names (as spelled), values and sub-keys, in the same order.
    bool operator==(const RegistryNode& other) const;

  private:
    void Reindex();

    // Lists, so that open keys and the index stay valid when siblings are added or removed.
    std::list<Value> values_;
    std::list<RegistryNode> children_;
    std::unordered_map<std::string, std::list<Value>::iterator> valueIndex_;
    std::unordered_map<std::string, std::list<RegistryNode>::iterator> childIndex_;
};

// The root holds the hives; "HKEY_CURRENT_USER" is where the settings live.
inline constexpr const char* kCurrentUserHive = "HKEY_CURRENT_USER";

// The parts of a backslash-separated key path; empty parts are dropped.
std::vector<std::string> SplitKeyPath(const std::string& path);

// Called before every change of a batch with the key's path and the value's name (empty for creating or
// deleting a key); throws KeyStoreError to refuse it.
using ChangeCheck = std::function<void(const std::string& keyPath, const std::string& valueName)>;

// A batch on a copy of a tree; commit hands the changed tree to `commit`.
class TreeBatch : public KeyBatch {
  public:
    TreeBatch(RegistryNode root, std::function<void(const RegistryNode&)> commit, ChangeCheck check = {});

    std::unique_ptr<SettingsKey> openKey(const std::string& path, bool create) override;
    void commit() override;

    const RegistryNode& root() const { return root_; }

  private:
    RegistryNode root_;
    std::function<void(const RegistryNode&)> commit_;
    ChangeCheck check_;
};

// A key of a tree. Names that the text form could not hold on one line are refused.
std::unique_ptr<SettingsKey> OpenTreeKey(RegistryNode& node, std::string path, const ChangeCheck* check);

// Whether the text holds a control character (below 0x20, or DEL), which the file form cannot keep on one
// line as it stands.
bool HoldsControlCharacter(std::string_view text);

}  // namespace qm
