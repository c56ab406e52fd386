/*
 * Keeps the settings in one tree in memory and hands out batches that work on it. begin() gives
 * TreeBatch the tree and two callbacks: one puts the changed tree back and counts the commit, the
 * other throws for names chosen to fail. key() and hasKey() walk the tree directly, so neither
 * callback has a say there.
 */
#include "settings/memory_key_store.h"

namespace qm {

std::unique_ptr<KeyBatch> MemoryKeyStore::begin() {
    // Counts down with each refused call: after failReads(2) two calls throw and the third gets
    // its batch.
    if (failReads_ > 0) {
        --failReads_;
        throw KeyStoreError("Die Einstellungen können nicht gelesen werden.\nEingabe-/Ausgabefehler");
    }
    auto commit = [this](const RegistryNode& changed) {
        if (failCommits_) throw KeyStoreError("Die Einstellungen können nicht gespeichert werden.");
        root_ = changed;
        ++commits_;
    };
    auto check = [this](const std::string& keyPath, const std::string& valueName) {
        // An empty value name means the key itself, so for "Software\Kestrova" the name compared
        // is "Kestrova". back() needs a path with at least one part.
        const std::string name = valueName.empty() ? SplitKeyPath(keyPath).back() : valueName;
        for (const std::string& failing : failing_) {
            if (SameName(failing, name)) {
                throw KeyStoreError("„" + keyPath + (valueName.empty() ? "" : "\\" + valueName) +
                                    "“ kann nicht geschrieben werden.");
            }
        }
    };
    return std::make_unique<TreeBatch>(root_, commit, check);
}

std::unique_ptr<SettingsKey> MemoryKeyStore::key(const std::string& path, bool create) {
    RegistryNode* node = create ? &root_.child(kCurrentUserHive) : root_.findChild(kCurrentUserHive);
    for (const std::string& part : SplitKeyPath(path)) {
        if (!node) break;
        node = create ? &node->child(part) : node->findChild(part);
    }
    return node ? OpenTreeKey(*node, std::string(kCurrentUserHive) + "\\" + path, nullptr) : nullptr;
}

bool MemoryKeyStore::hasKey(const std::string& path) const {
    const RegistryNode* node = root_.findChild(kCurrentUserHive);
    for (const std::string& part : SplitKeyPath(path)) {
        if (!node) break;
        node = node->findChild(part);
    }
    return node != nullptr;
}

}  // namespace qm
