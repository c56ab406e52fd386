#pragma once
// The system's protected per-user secret store (the Secret Service through libsecret on Linux, the
// Credential Manager on Windows): one text secret per value name of a settings key. Telling "cannot reach
// the store" apart from "no entry" matters to the callers: only the second may be answered with a
// fallback or a blank.

#include <stdexcept>
#include <string>

namespace qm {

// The outcome of a look-up.
struct SecretLookup {
    enum class Status {
        Found,        // `secret` holds the stored text
        NotFound,     // the service answered: there is no entry
        Unavailable,  // the service could not be reached, or refused (a locked keyring left locked)
    };
    Status status = Status::NotFound;
    std::string secret;
    std::string error;  // for Unavailable: the service's own message
};

// A secret could not be stored or removed; the text is the service's message.
class SecretStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The store as the user knows it, for messages: "Der Schlüsselbund des Desktops (Secret Service)" on
// Linux, "Die Anmeldeinformationsverwaltung von Windows" on Windows.
const char* SecretServiceName();

// With the Secret Service, items of the default collection carry the schema "org.kestrova.Quillmere" with
// the attributes "key" (the settings key path) and "value" (the value name), and every call may block
// while the desktop asks to unlock the keyring. On Windows an entry is a generic credential whose target
// is the key path, a backslash and the value name.
class SecretService {
  public:
    explicit SecretService(std::string keyPath);

    SecretLookup lookup(const std::string& valueName) const;
    // Stores or replaces the entry. Throws SecretStoreError.
    void store(const std::string& valueName, const std::string& secret, const std::string& label) const;
    // Removes the entry; no entry is not an error. Throws SecretStoreError.
    void clear(const std::string& valueName) const;

  private:
    std::string keyPath_;
};

}  // namespace qm
