#pragma once
// Where the two passwords live: a protected per-user store keyed by the value name. The desktop's Secret
// Service in the program, a map in tests.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/secret_service.h"

namespace qm {

class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // Never throws: a store that cannot be reached answers Unavailable.
    virtual SecretLookup lookup(const std::string& valueName) = 0;
    // Throw SecretStoreError when the secret could not be stored or removed.
    virtual void store(const std::string& valueName, const std::string& secret) = 0;
    virtual void clear(const std::string& valueName) = 0;
};

class MemorySecretStore : public SecretStore {
  public:
    SecretLookup lookup(const std::string& valueName) override;
    void store(const std::string& valueName, const std::string& secret) override;
    void clear(const std::string& valueName) override;

    // While unreachable, look-ups answer Unavailable and changes throw, as without a Secret Service.
    void setReachable(bool reachable) { reachable_ = reachable; }
    // While locked, look-ups answer that there is no entry and changes do nothing, as a locked keyring
    // whose unlock prompt cannot appear does.
    void setLocked(bool locked) { locked_ = locked; }
    std::optional<std::string> entry(const std::string& valueName) const;

  private:
    std::map<std::string, std::string> entries_;
    bool reachable_ = true;
    bool locked_ = false;
};

// The desktop's Secret Service, entries under the settings key's path.
class DesktopSecretStore : public SecretStore {
  public:
    explicit DesktopSecretStore(std::string keyPath);
    SecretLookup lookup(const std::string& valueName) override;
    void store(const std::string& valueName, const std::string& secret) override;
    void clear(const std::string& valueName) override;

  private:
    SecretService service_;
};

// The program's one secret store, for the settings key of both windows.
std::shared_ptr<SecretStore> UserSecretStore();

}  // namespace qm
