/*
 * Puts two stores behind one interface: a map whose failures can be switched on, and a thin layer
 * that passes each call to the desktop's Secret Service. Callers get the latter, shared, from
 * UserSecretStore.
 */
#include "settings/secret_store.h"

#include "settings/key_store.h"

namespace qm {

namespace {
const char* const kUnreachable = "The Secret Service cannot be reached.";
}

SecretLookup MemorySecretStore::lookup(const std::string& valueName) {
    // Tested before the lock here and in the changes below, so a store both unreachable and locked
    // counts as unreachable.
    if (!reachable_) return {SecretLookup::Status::Unavailable, {}, kUnreachable};
    if (locked_) return {};
    const auto found = entries_.find(valueName);
    if (found == entries_.end()) return {};
    return {SecretLookup::Status::Found, found->second, {}};
}

void MemorySecretStore::store(const std::string& valueName, const std::string& secret) {
    if (!reachable_) throw SecretStoreError(kUnreachable);
    if (locked_) return;
    entries_[valueName] = secret;
}

void MemorySecretStore::clear(const std::string& valueName) {
    if (!reachable_) throw SecretStoreError(kUnreachable);
    if (locked_) return;
    entries_.erase(valueName);
}

// Looks into the map whatever the two switches say, so a test can see what is really held while
// look-ups are refused.
std::optional<std::string> MemorySecretStore::entry(const std::string& valueName) const {
    const auto found = entries_.find(valueName);
    return found == entries_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

DesktopSecretStore::DesktopSecretStore(std::string keyPath) : service_(std::move(keyPath)) {}

SecretLookup DesktopSecretStore::lookup(const std::string& valueName) {
    return service_.lookup(valueName);
}

void DesktopSecretStore::store(const std::string& valueName, const std::string& secret) {
    service_.store(valueName, secret, "Quillmere " + valueName);
}

void DesktopSecretStore::clear(const std::string& valueName) {
    service_.clear(valueName);
}

std::shared_ptr<SecretStore> UserSecretStore() {
    // Built on the first call, which C++ makes safe between threads; later calls share the same
    // object.
    static const std::shared_ptr<SecretStore> store = std::make_shared<DesktopSecretStore>(kSettingsKeyPath);
    return store;
}

}  // namespace qm
