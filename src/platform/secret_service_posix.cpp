/*
 * Blocking libsecret calls look up, store and clear items matched by the shared schema, the
 * object's key path and a value name. Nothing is cached, so each call asks the service again. A
 * GError passes through TakeMessage, which frees it; lookup then reports it as a status, while
 * store and clear throw it.
 */
#include "platform/secret_service.h"

#include <libsecret/secret.h>

namespace qm {

namespace {

const SecretSchema& Schema() {
    // Static, so the address given to libsecret stays valid; the entry with the null name ends the
    // attribute list.
    static const SecretSchema schema = {
        "org.kestrova.Quillmere",
        SECRET_SCHEMA_NONE,
        {
            {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"value", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return schema;
}

// Takes ownership of a GError and hands back its message.
std::string TakeMessage(GError* error) {
    // Copied before the free, because the text belongs to the error; a null message becomes an
    // empty string.
    std::string message = error->message ? error->message : "";
    g_error_free(error);
    return message;
}

}  // namespace

const char* SecretServiceName() {
    return "Der Schlüsselbund des Desktops (Secret Service)";
}

SecretService::SecretService(std::string keyPath) : keyPath_(std::move(keyPath)) {}

SecretLookup SecretService::lookup(const std::string& valueName) const {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(&Schema(), nullptr, &error, "key", keyPath_.c_str(), "value",
                                                valueName.c_str(), nullptr);
    SecretLookup result;
    // The error decides first: a null secret without one means no entry, and `result` keeps its
    // default NotFound.
    if (error) {
        if (secret) secret_password_free(secret);
        result.status = SecretLookup::Status::Unavailable;
        result.error = TakeMessage(error);
    } else if (secret) {
        result.status = SecretLookup::Status::Found;
        result.secret = secret;
        secret_password_free(secret);
    }
    return result;
}

void SecretService::store(const std::string& valueName, const std::string& secret,
                          const std::string& label) const {
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(&Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secret.c_str(), nullptr, &error, "key",
                                                       keyPath_.c_str(), "value", valueName.c_str(), nullptr);
    if (error) throw SecretStoreError(TakeMessage(error));
    // Catches a false return that came without an error, so a failed store cannot pass silently.
    if (!stored) throw SecretStoreError("Secret Service: not stored");
}

void SecretService::clear(const std::string& valueName) const {
    GError* error = nullptr;
    // The returned boolean is ignored because it is also false when nothing matched; only `error`
    // marks a failure.
    secret_password_clear_sync(&Schema(), nullptr, &error, "key", keyPath_.c_str(), "value",
                               valueName.c_str(), nullptr);
    if (error) throw SecretStoreError(TakeMessage(error));
}

}  // namespace qm
