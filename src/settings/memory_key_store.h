#pragma once
// A key store in memory, for tests: the same batch rules as the file, and failures on demand.

#include <optional>
#include <set>
#include <string>

#include "settings/registry_tree.h"

namespace qm {

class MemoryKeyStore : public KeyStore {
  public:
    std::unique_ptr<KeyBatch> begin() override;

    // The key at `path` below HKEY_CURRENT_USER, outside any batch: for setting up and looking.
    std::unique_ptr<SettingsKey> key(const std::string& path, bool create = true);
    bool hasKey(const std::string& path) const;

    // Every later write or delete of a value of this name, or creation of a key of this name, fails.
    void failChangesOf(const std::string& name) { failing_.insert(name); }
    // Every later commit fails; the contents stay as they were.
    void failCommits(bool fail) { failCommits_ = fail; }
    // The next `count` batches cannot be begun: the store cannot be read.
    void failReads(int count) { failReads_ = count; }
    int commits() const { return commits_; }

  private:
    RegistryNode root_;
    std::set<std::string> failing_;
    bool failCommits_ = false;
    int failReads_ = 0;
    int commits_ = 0;
};

}  // namespace qm
