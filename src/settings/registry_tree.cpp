/*
 * Keeps a settings tree in memory and hands it out through the key and batch interfaces. A batch
 * owns its tree; openKey walks down from the user hive, wrapping each node it passes in a key
 * object that refers to the node instead of copying it. Reads go straight to the node, while a
 * change first passes the checks and only then touches the tree. Changes gather in the batch's own
 * tree until commit hands it on, so the batch must outlive the keys opened from it.
 */
#include "settings/registry_tree.h"

#include <algorithm>

#include "platform/text.h"

namespace qm {

std::optional<std::string> SettingsKey::readText(const std::string& name) const {
    const auto value = readValue(name);
    return value ? TextOf(*value) : std::nullopt;
}

std::optional<std::int32_t> SettingsKey::readInteger(const std::string& name) const {
    const auto value = readValue(name);
    return value ? IntegerOf(*value) : std::nullopt;
}

namespace {

// The index key of a name: the registry compares names without regard to the case of A to Z.
std::string Folded(std::string_view name) {
    return UpperAsciiLetters(std::string(name));
}

}  // namespace

// The index holds iterators into a node's own lists, so it cannot be copied along and is built
// anew. Copying children_ runs this constructor for each child, which gives every level of the
// copy its own index.
RegistryNode::RegistryNode(const RegistryNode& other)
    : name(other.name), values_(other.values_), children_(other.children_) {
    Reindex();
}

RegistryNode& RegistryNode::operator=(const RegistryNode& other) {
    if (this != &other) {
        // The full copy is made before anything here is replaced: if it throws, this node is
        // unchanged, and `other` may even be a descendant of this node, which the move destroys.
        RegistryNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Rebuilds both indexes from the lists. A child's name must not be changed while it sits in the
// list, since the index still holds the folded form of the old one.
void RegistryNode::Reindex() {
    valueIndex_.clear();
    childIndex_.clear();
    for (auto it = values_.begin(); it != values_.end(); ++it) valueIndex_.emplace(Folded(it->first), it);
    for (auto it = children_.begin(); it != children_.end(); ++it) childIndex_.emplace(Folded(it->name), it);
}

// The indexes are left out because they follow from the lists. Unlike the look-ups, this compares
// spelling exactly: "Size" and "size" make two nodes differ.
bool RegistryNode::operator==(const RegistryNode& other) const {
    return name == other.name && values_ == other.values_ && children_ == other.children_;
}

const RegistryValue* RegistryNode::findValue(const std::string& valueName) const {
    const auto found = valueIndex_.find(Folded(valueName));
    return found == valueIndex_.end() ? nullptr : &found->second->second;
}

// An existing value keeps its place and its first spelling: writing "SIZE" after "Size" replaces
// only the data.
void RegistryNode::setValue(const std::string& valueName, RegistryValue value) {
    const std::string key = Folded(valueName);
    if (const auto found = valueIndex_.find(key); found != valueIndex_.end()) {
        found->second->second = std::move(value);
        return;
    }
    values_.emplace_back(valueName, std::move(value));
    valueIndex_.emplace(key, std::prev(values_.end()));
}

void RegistryNode::removeValue(const std::string& valueName) {
    const auto found = valueIndex_.find(Folded(valueName));
    if (found == valueIndex_.end()) return;
    // The list element goes first, because erasing the index entry would invalidate `found`, which
    // still holds the position in the list.
    values_.erase(found->second);
    valueIndex_.erase(found);
}

RegistryNode* RegistryNode::findChild(const std::string& childName) {
    const auto found = childIndex_.find(Folded(childName));
    return found == childIndex_.end() ? nullptr : &*found->second;
}

const RegistryNode* RegistryNode::findChild(const std::string& childName) const {
    const auto found = childIndex_.find(Folded(childName));
    return found == childIndex_.end() ? nullptr : &*found->second;
}

RegistryNode& RegistryNode::child(const std::string& childName) {
    if (RegistryNode* found = findChild(childName)) return *found;
    // A list never relocates its elements, so the returned reference stays good until this child
    // itself is removed.
    children_.emplace_back(childName);
    childIndex_.emplace(Folded(childName), std::prev(children_.end()));
    return children_.back();
}

// Destroys the child with its whole subtree; no key or pointer into it may be used afterwards.
void RegistryNode::removeChild(const std::string& childName) {
    const auto found = childIndex_.find(Folded(childName));
    if (found == childIndex_.end()) return;
    children_.erase(found->second);
    childIndex_.erase(found);
}

// For `A\\B\` the parts are "A" and "B": the empty stretch between the two backslashes and the one
// after the last are dropped. An empty path gives no parts, which makes openKey return the hive
// itself.
std::vector<std::string> SplitKeyPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        auto end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool HoldsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would count
        // as below 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

namespace {

// Empty names and names with a backslash pass here, unlike in CheckKeyName: a value name is never
// split as a path.
void CheckValueName(const std::string& keyPath, const std::string& name) {
    if (HoldsControlCharacter(name)) {
        throw KeyStoreError("Der Wert „" + name + "“ in „" + keyPath +
                            "“ kann nicht geschrieben werden: ungültiger Name.");
    }
}

// SplitKeyPath would cut a name at its backslash and drop an empty one, so a key with such a name
// could not be reached by its path.
void CheckKeyName(const std::string& keyPath, const std::string& name) {
    if (name.empty() || name.find('\\') != std::string::npos || HoldsControlCharacter(name)) {
        throw KeyStoreError("Der Schlüssel „" + keyPath + "\\" + name +
                            "“ kann nicht angelegt werden: ungültiger Name.");
    }
}

// Owns neither the node nor the change check, and both must outlive it. The path plays no part in
// finding values; it serves the error messages and the change check.
class TreeKey : public SettingsKey {
  public:
    TreeKey(RegistryNode& node, std::string path, const ChangeCheck* check)
        : node_(node), path_(std::move(path)), check_(check) {}

    // Returns a copy, so the result survives later changes to the node.
    std::optional<RegistryValue> readValue(const std::string& name) const override {
        const RegistryValue* value = node_.findValue(name);
        return value ? std::optional<RegistryValue>(*value) : std::nullopt;
    }

    void writeValue(const std::string& name, const RegistryValue& value) override {
        CheckValueName(path_, name);
        // Both checks refuse by throwing, so they must run before setValue for a refused write to
        // leave the node untouched.
        checkChange(name);
        node_.setValue(name, value);
    }

    std::vector<std::string> valueNames() const override {
        std::vector<std::string> names;
        for (const auto& entry : node_.values()) names.push_back(entry.first);
        return names;
    }

    void deleteValue(const std::string& name) override {
        // Deleting what is not there is no change, so it returns before the check can refuse it.
        if (!node_.findValue(name)) return;
        checkChange(name);
        node_.removeValue(name);
    }

    std::vector<std::string> subKeyNames() const override {
        std::vector<std::string> names;
        for (const auto& node : node_.children()) names.push_back(node.name);
        return names;
    }

    // An existing sub-key is opened without any check, even when `create` is set; only a real
    // creation has its name and the change checked.
    std::unique_ptr<SettingsKey> openSubKey(const std::string& name, bool create) override {
        RegistryNode* child = node_.findChild(name);
        if (!child) {
            if (!create) return nullptr;
            CheckKeyName(path_, name);
            checkChange({}, path_ + "\\" + name);
            child = &node_.child(name);
        }
        // Takes the stored spelling rather than the caller's, so the change check sees the same
        // path for this key however it was asked for.
        return OpenTreeKey(*child, path_ + "\\" + child->name, check_);
    }

    void deleteSubKey(const std::string& name) override {
        if (!node_.findChild(name)) return;
        checkChange({}, path_ + "\\" + name);
        node_.removeChild(name);
    }

  private:
    void checkChange(const std::string& valueName, const std::string& keyPath = {}) const {
        // Two cases mean no check: a null pointer, and an empty function, which would throw
        // std::bad_function_call if called.
        if (check_ && *check_) (*check_)(keyPath.empty() ? path_ : keyPath, valueName);
    }

    RegistryNode& node_;
    std::string path_;
    const ChangeCheck* check_;
};

}  // namespace

std::unique_ptr<SettingsKey> OpenTreeKey(RegistryNode& node, std::string path, const ChangeCheck* check) {
    return std::make_unique<TreeKey>(node, std::move(path), check);
}

TreeBatch::TreeBatch(RegistryNode root, std::function<void(const RegistryNode&)> commit, ChangeCheck check)
    : root_(std::move(root)), commit_(std::move(commit)), check_(std::move(check)) {}

std::unique_ptr<SettingsKey> TreeBatch::openKey(const std::string& path, bool create) {
    RegistryNode* hive = root_.findChild(kCurrentUserHive);
    if (!hive) {
        if (!create) return nullptr;
        hive = &root_.child(kCurrentUserHive);
    }
    // The keys keep this pointer into the batch, so the batch must stay where it is while they are
    // in use.
    auto key = OpenTreeKey(*hive, kCurrentUserHive, &check_);
    for (const std::string& part : SplitKeyPath(path)) {
        // With `create`, missing parts are made one by one. If a later part is refused, the
        // exception leaves the earlier ones in the batch's tree.
        key = key->openSubKey(part, create);
        if (!key) return nullptr;
    }
    return key;
}

// The tree is passed by reference and stays in the batch, so more changes and another commit can
// follow. Without a commit function this does nothing.
void TreeBatch::commit() {
    if (commit_) commit_(root_);
}

}  // namespace qm
