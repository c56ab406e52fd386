#pragma once
// Windows only: the settings key in the registry itself. A batch reads the key with everything below it
// at begin(); commit() writes only what the batch changed, so a save leaves alone the values it does not
// write, also those that someone else changed in the meantime. Values are read with their registry type
// and bytes as they stand: one of an unexpected type or shape reads as missing and stays untouched.

#include <memory>
#include <string>

#include "settings/key_store.h"

namespace qm {

class RegistryStore : public KeyStore {
  public:
    // The key at `keyPath` below HKEY_CURRENT_USER; its batches open that key and the keys below it only.
    explicit RegistryStore(std::string keyPath);

    std::unique_ptr<KeyBatch> begin() override;

  private:
    std::string keyPath_;
};

}  // namespace qm
