// The Windows Credential Manager: one generic credential per value name, kept for this user on this
// machine. Its target is the key path, a backslash and the value name, as in
// "Software\Kestrova\Quillmere\edtOwner_Text"; its blob holds the secret in UTF-16LE without a NUL, as
// cmdkey and the Credential Manager's window write a generic credential's password.
#include <windows.h>
// after windows.h, whose types it uses
#include <wincred.h>

#include <string>
#include <string_view>

#include "platform/os_error.h"
#include "platform/secret_service.h"
#include "platform/windows_text.h"

namespace qm {

namespace {

std::wstring Target(const std::string& keyPath, const std::string& valueName) {
    return Wide(keyPath + "\\" + valueName);
}

// Earlier versions wrote UTF-8: a blob of even length holding a 0 byte is UTF-16LE, any other UTF-8.
std::string SecretOfBlob(const BYTE* blob, DWORD size) {
    const std::string_view bytes(reinterpret_cast<const char*>(blob), size);
    if (size % 2 != 0 || bytes.find('\0') == std::string_view::npos) return std::string(bytes);
    std::wstring wide(size / 2, L'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<wchar_t>(blob[2 * i] | (blob[2 * i + 1] << 8));
    return Narrow(wide);
}

}  // namespace

const char* SecretServiceName() {
    return "Die Anmeldeinformationsverwaltung von Windows";
}

SecretService::SecretService(std::string keyPath) : keyPath_(std::move(keyPath)) {}

SecretLookup SecretService::lookup(const std::string& valueName) const {
    PCREDENTIALW credential = nullptr;
    if (!::CredReadW(Target(keyPath_, valueName).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_NOT_FOUND) return {};
        return {SecretLookup::Status::Unavailable, {}, SystemMessage(static_cast<int>(code))};
    }
    SecretLookup result{SecretLookup::Status::Found,
                        SecretOfBlob(credential->CredentialBlob, credential->CredentialBlobSize),
                        {}};
    ::CredFree(credential);
    return result;
}

void SecretService::store(const std::string& valueName, const std::string& secret,
                          const std::string& label) const {
    std::wstring target = Target(keyPath_, valueName);
    std::wstring comment = Wide(label);
    std::wstring blob = Wide(secret);  // the structure's blob is not const
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.Comment = comment.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size() * sizeof(wchar_t));
    credential.CredentialBlob = reinterpret_cast<BYTE*>(blob.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!::CredWriteW(&credential, 0))
        throw SecretStoreError(SystemMessage(static_cast<int>(::GetLastError())));
}

void SecretService::clear(const std::string& valueName) const {
    if (!::CredDeleteW(Target(keyPath_, valueName).c_str(), CRED_TYPE_GENERIC, 0)) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_NOT_FOUND) throw SecretStoreError(SystemMessage(static_cast<int>(code)));
    }
}

}  // namespace qm
