#pragma once
// A window's settings store: restores a fixed list of control properties, and for the main window its
// placement, from the settings key, and writes them back. The window's notifications drive it: restore
// whenever the window turns from hidden to shown, save when a close is allowed, and save at destruction
// when nothing was saved since the last restore.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/form_access.h"
#include "settings/key_store.h"
#include "settings/secret_store.h"

namespace qm {

// Shows a failure to the user (the application's default error report); returns when it is dismissed.
using ErrorReport = std::function<void(const std::string& text)>;

// Runs one of a store's steps from a window's event: whatever escapes it goes to `report`, and nothing
// leaves, as no exception may cross the window system's event delivery.
void RunStoreStep(const ErrorReport& report, const std::function<void()>& step) noexcept;

// A text property kept in the secret store instead of the key; `caption` names it to the user.
struct SecretValue {
    std::string valueName;
    std::string caption;
};

// What a store keeps and where.
struct FormStorageLayout {
    std::string keyPath = kSettingsKeyPath;
    int version = 0;
    bool keepsPlacement = false;
    // Entries "component.property", in the order they are written.
    std::vector<std::string> storedProps;
    // Components whose values are stored under another name than their own (their name in earlier
    // versions): component → the name in front of "_" in the value's name.
    std::map<std::string, std::string> storedNames;
    std::string trueTexts = "TRUE, YES, Y";
    std::string falseTexts = "FALSE, NO, N";
    std::vector<SecretValue> secrets;
};

// A persisted-property entry the window can hold.
struct StoredProperty {
    std::string component;
    std::string property;
    std::string valueName;  // the component's stored name, "_", property
    bool operator==(const StoredProperty&) const = default;
};

// Splits each entry at its first "." and trims both halves; drops entries without a ".", with an empty
// half, or naming a component the window does not have. The value's name is the component's stored name
// (`storedNames`, else its own), "_" and the property.
std::vector<StoredProperty> ParseStoredProps(const std::vector<std::string>& entries, FormAccess& form,
                                             const std::map<std::string, std::string>& storedNames = {});

// The truth lists: written as their first entries, read back without regard to case.
class TruthTexts {
  public:
    TruthTexts(const std::string& trueList, const std::string& falseList);
    const std::string& trueText() const { return true_.front(); }
    const std::string& falseText() const { return false_.front(); }
    // True or false for a text in one of the lists; nullopt for any other text.
    std::optional<bool> parse(const std::string& stored) const;

  private:
    std::vector<std::string> true_;
    std::vector<std::string> false_;
};

// The show command stored for the window, as the window state it is restored to.
WindowState StateForShowCommand(int showCmd);

class FormStorage {
  public:
    // `secrets` may be null when the layout names none. The stored-property entries are parsed against
    // the window now, so it must have its controls.
    FormStorage(FormAccess& form, std::shared_ptr<KeyStore> keys, std::shared_ptr<SecretStore> secrets,
                FormStorageLayout layout, ErrorReport report);

    // Never throw: what must be told goes to the error report.
    void restore();
    void save();

    // The window's notifications. A store that has not restored yet, or whose last restore could not read
    // the store, saves at neither: its controls do not hold the stored values, and must not replace them.
    void windowShown() { restore(); }
    void closeAccepted();
    void windowDestroying();

    bool savedSinceRestore() const { return savedSinceRestore_; }
    const std::vector<StoredProperty>& storedProperties() const { return props_; }

  private:
    void restorePlacement(SettingsKey* key);
    // The window's control of the entry and the kind of its property; nullopt when either is missing.
    std::optional<PropertyKind> controlOf(const StoredProperty& prop, std::unique_ptr<FormControl>& control);
    void restoreProperty(SettingsKey* key, const StoredProperty& prop);
    void restoreSecret(SettingsKey* key, FormControl& control, const StoredProperty& prop);
    void savePlacement(SettingsKey& key);
    void saveProperty(SettingsKey& key, const StoredProperty& prop, std::vector<std::string>& problems);
    void saveSecret(SettingsKey& key, const SecretValue& secret, const std::string& text,
                    std::vector<std::string>& problems);
    const SecretValue* secretFor(const std::string& valueName) const;
    void tell(const std::vector<std::string>& problems) const;

    FormAccess& form_;
    std::shared_ptr<KeyStore> keys_;
    std::shared_ptr<SecretStore> secrets_;
    FormStorageLayout layout_;
    ErrorReport report_;
    TruthTexts truth_;
    std::vector<StoredProperty> props_;
    bool restored_ = false;  // the last restore read the store
    bool savedSinceRestore_ = false;
    // Per secret: the store answered at the last look-up (an entry or none). Until it has, a blank field
    // says nothing about the password, and must not replace it.
    std::map<std::string, bool> secretReadable_;  // the secret store answered at the last restore
    std::map<std::string, bool> secretHeld_;      // it holds the password: found there, or stored by us
};

}  // namespace qm
