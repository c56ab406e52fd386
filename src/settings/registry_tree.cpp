#include "settings/registry_tree.h"

#include <algorithm>

namespace qm {

std::optional<std::string> SettingsKey::readText(const std::string& name) const {
    const auto value = readValue(name);
    return value ? TextOf(*value) : std::nullopt;
}

std::optional<std::int32_t> SettingsKey::readInteger(const std::string& name) const {
    const auto value = readValue(name);
    return value ? IntegerOf(*value) : std::nullopt;
}

const RegistryValue* RegistryNode::findValue(const std::string& valueName) const {
    for (const auto& [name, value] : values) {
        if (SameName(name, valueName)) return &value;
    }
    return nullptr;
}

void RegistryNode::setValue(const std::string& valueName, RegistryValue value) {
    for (auto& [name, old] : values) {
        if (SameName(name, valueName)) {
            old = std::move(value);
            return;
        }
    }
    values.emplace_back(valueName, std::move(value));
}

void RegistryNode::removeValue(const std::string& valueName) {
    std::erase_if(values, [&](const auto& entry) { return SameName(entry.first, valueName); });
}

RegistryNode* RegistryNode::findChild(const std::string& childName) {
    for (auto& node : children) {
        if (SameName(node.name, childName)) return &node;
    }
    return nullptr;
}

const RegistryNode* RegistryNode::findChild(const std::string& childName) const {
    return const_cast<RegistryNode*>(this)->findChild(childName);
}

RegistryNode& RegistryNode::child(const std::string& childName) {
    if (RegistryNode* found = findChild(childName)) return *found;
    children.push_back(RegistryNode{childName, {}, {}});
    return children.back();
}

void RegistryNode::removeChild(const std::string& childName) {
    children.remove_if([&](const RegistryNode& node) { return SameName(node.name, childName); });
}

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
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

namespace {

void CheckValueName(const std::string& keyPath, const std::string& name) {
    if (HoldsControlCharacter(name)) {
        throw KeyStoreError("Der Wert „" + name + "“ in „" + keyPath +
                            "“ kann nicht geschrieben werden: ungültiger Name.");
    }
}

void CheckKeyName(const std::string& keyPath, const std::string& name) {
    if (name.empty() || name.find('\\') != std::string::npos || HoldsControlCharacter(name)) {
        throw KeyStoreError("Der Schlüssel „" + keyPath + "\\" + name +
                            "“ kann nicht angelegt werden: ungültiger Name.");
    }
}

class TreeKey : public SettingsKey {
  public:
    TreeKey(RegistryNode& node, std::string path, const ChangeCheck* check)
        : node_(node), path_(std::move(path)), check_(check) {}

    std::optional<RegistryValue> readValue(const std::string& name) const override {
        const RegistryValue* value = node_.findValue(name);
        return value ? std::optional<RegistryValue>(*value) : std::nullopt;
    }

    void writeValue(const std::string& name, const RegistryValue& value) override {
        CheckValueName(path_, name);
        checkChange(name);
        node_.setValue(name, value);
    }

    std::vector<std::string> valueNames() const override {
        std::vector<std::string> names;
        for (const auto& entry : node_.values) names.push_back(entry.first);
        return names;
    }

    void deleteValue(const std::string& name) override {
        if (!node_.findValue(name)) return;
        checkChange(name);
        node_.removeValue(name);
    }

    std::vector<std::string> subKeyNames() const override {
        std::vector<std::string> names;
        for (const auto& node : node_.children) names.push_back(node.name);
        return names;
    }

    std::unique_ptr<SettingsKey> openSubKey(const std::string& name, bool create) override {
        RegistryNode* child = node_.findChild(name);
        if (!child) {
            if (!create) return nullptr;
            CheckKeyName(path_, name);
            checkChange({}, path_ + "\\" + name);
            child = &node_.child(name);
        }
        return OpenTreeKey(*child, path_ + "\\" + child->name, check_);
    }

    void deleteSubKey(const std::string& name) override {
        if (!node_.findChild(name)) return;
        checkChange({}, path_ + "\\" + name);
        node_.removeChild(name);
    }

  private:
    void checkChange(const std::string& valueName, const std::string& keyPath = {}) const {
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
    auto key = OpenTreeKey(*hive, kCurrentUserHive, &check_);
    for (const std::string& part : SplitKeyPath(path)) {
        key = key->openSubKey(part, create);
        if (!key) return nullptr;
    }
    return key;
}

void TreeBatch::commit() {
    if (commit_) commit_(root_);
}

}  // namespace qm
