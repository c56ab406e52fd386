// The two passwords in the Windows Credential Manager. Every test keeps its entries under a key path of
// its own and clears them at its end.
#include <windows.h>
// after windows.h, whose types it uses
#include <wincred.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/secret_service.h"
#include "platform/windows_text.h"
#include "settings/registry_store.h"
#include "settings/registry_value.h"
#include "settings/secret_store.h"

namespace qm {
namespace {

// Stores, reads and clears secrets in the real credential store of the account that runs the
// tests. A shared fixture gives each test its own key path and a service bound to it, and clears
// both names afterwards. Two tests go around the service with the Windows API, one to read the
// stored form and one to plant entries in several encodings. The last test searches the user's
// registry for the passwords it has just stored.
const char* const kOwner = "edtOwner_Text";
const char* const kUser = "edtUser_Text";

class CredentialStore : public ::testing::Test {
  protected:
    // Runs after a failed assertion too. Some tests store only one of the two names, so clearing
    // an absent entry must not fail.
    void TearDown() override {
        for (const char* name : {kOwner, kUser}) service_.clear(name);
    }

    // Joins the test's name and the process id, so that two tests, or two runs at the same time,
    // do not meet in the same entries.
    static std::string OwnKeyPath() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string("Software\\QuillmereTest\\") + test->name() + "." +
               std::to_string(::GetCurrentProcessId());
    }

    // Must stay above service_: members are built in order of declaration, and service_ reads
    // path_ while it is being built.
    const std::string path_ = OwnKeyPath();
    SecretService service_{path_};
};

TEST_F(CredentialStore, StoresLooksUpReplacesAndClears) {
    EXPECT_EQ(service_.lookup(kOwner).status, SecretLookup::Status::NotFound);
    service_.store(kOwner, "Geheim \"mit\" Ümlaut €", "Quillmere test");
    service_.store(kUser, "anders", "Quillmere test");
    SecretLookup found = service_.lookup(kOwner);
    EXPECT_EQ(found.status, SecretLookup::Status::Found) << found.error;
    EXPECT_EQ(found.secret, "Geheim \"mit\" Ümlaut €");

    service_.store(kOwner, "ersetzt", "Quillmere test");
    EXPECT_EQ(service_.lookup(kOwner).secret, "ersetzt");
    service_.clear(kOwner);
    // The second clear finds nothing left and must still return without throwing.
    service_.clear(kOwner);
    EXPECT_EQ(service_.lookup(kOwner).status, SecretLookup::Status::NotFound);
    // Finding the other entry unchanged shows that replacing and clearing touch one name alone.
    found = service_.lookup(kUser);
    EXPECT_EQ(found.status, SecretLookup::Status::Found) << found.error;
    EXPECT_EQ(found.secret, "anders");
    EXPECT_EQ(SecretService(path_ + "\\Nachbar").lookup(kUser).status, SecretLookup::Status::NotFound)
        << "entries belong to their key path";
}

TEST_F(CredentialStore, EntryIsAGenericCredentialNamedForKeyAndValue) {
    service_.store(kOwner, "ä€", "Quillmere test");
    PCREDENTIALW credential = nullptr;
    // CredReadW allocates the credential, so it has to go back through CredFree. If the read
    // fails, the assertion leaves the test before the pointer is used.
    ASSERT_TRUE(::CredReadW(Wide(path_ + "\\edtOwner_Text").c_str(), CRED_TYPE_GENERIC, 0, &credential))
        << ::GetLastError();
    EXPECT_EQ(credential->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
    // ä is U+00E4 and € is U+20AC, each one unit with the low byte first, which makes four bytes.
    // The expected string needs its explicit length because a plain C string would end at the
    // first zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(credential->CredentialBlob),
                          credential->CredentialBlobSize),
              std::string("\xE4\x00\xAC\x20", 4))
        << "the secret's UTF-16LE units, without a NUL, as Windows' own tools write it";
    ::CredFree(credential);
    EXPECT_EQ(service_.lookup(kOwner).secret, "ä€");
}

// A credential as another writer left it: cmdkey and the Credential Manager's window write UTF-16LE,
// earlier versions of the program UTF-8.
struct BlobCase {
    const char* name;
    std::string blob;
    std::string secret;
};

// Reuses the fixture's key path, service and clean-up. WithParamInterface adds only the parameter;
// TestWithParam would bring in a second Test base.
class CredentialBlobs : public CredentialStore, public ::testing::WithParamInterface<BlobCase> {};

TEST_P(CredentialBlobs, ReadWhole) {
    // Writable copies, since CREDENTIALW holds non-const pointers; both must live until CredWriteW
    // has returned.
    std::wstring target = Wide(path_ + "\\" + kUser);
    std::string blob = GetParam().blob;
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<BYTE*>(blob.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    ASSERT_TRUE(::CredWriteW(&credential, 0)) << ::GetLastError();

    const SecretLookup found = service_.lookup(kUser);
    EXPECT_EQ(found.status, SecretLookup::Status::Found) << found.error;
    EXPECT_EQ(found.secret, GetParam().secret);
}

// The encoding has to be told from the content, as length alone does not settle it: abä in UTF-8
// has four bytes, an even number like UTF-16. The row with the emoji has a surrogate pair, so
// three characters fill four units.
const BlobCase kBlobs[] = {
    {"utf16_as_cmdkey_writes_it", std::string("g\0e\0h\0e\0i\0m\0", 12), "geheim"},
    {"utf16_outside_latin1", std::string("\xE4\x00\xAC\x20\x3D\xD8\x00\xDE", 8), "ä€😀"},
    {"utf8_of_an_earlier_version", "Geheim \"mit\" \xC3\x9Cmlaut \xE2\x82\xAC", "Geheim \"mit\" Ümlaut €"},
    {"utf8_of_even_length", "ab\xC3\xA4", "abä"},
};

INSTANTIATE_TEST_SUITE_P(Writers, CredentialBlobs, ::testing::ValuesIn(kBlobs),
                         [](const auto& info) { return std::string(info.param.name); });

// The names and bytes of everything below `key`.
void CollectEverything(SettingsKey& key, std::string& out) {
    for (const std::string& name : key.valueNames()) {
        out += name;
        if (const auto value = key.readValue(name)) out += value->bytes;
    }
    for (const std::string& name : key.subKeyNames()) {
        out += name;
        // A subkey that does not open is passed over with its name already collected, and the walk
        // goes on.
        if (const auto sub = key.openSubKey(name, false)) CollectEverything(*sub, out);
    }
}

TEST_F(CredentialStore, PasswordsNeverReachTheRegistry) {
    DesktopSecretStore secrets(path_);
    // The process id makes it unlikely that the same text stands in the registry from an earlier
    // run or another program.
    const std::string owner = "Besitzer-Geheimnis-" + std::to_string(::GetCurrentProcessId());
    const std::string user = "Benutzer-Geheimnis-Ä-" + std::to_string(::GetCurrentProcessId());
    secrets.store(kOwner, owner);
    secrets.store(kUser, user);
    // Without these checks the search below would also pass for a store that kept nothing.
    ASSERT_EQ(secrets.lookup(kOwner).secret, owner);
    ASSERT_EQ(secrets.lookup(kUser).secret, user);

    // All of HKEY_CURRENT_USER.
    RegistryStore registry("");
    const auto batch = registry.begin();
    const auto hive = batch->openKey("", false);
    ASSERT_TRUE(hive);
    std::string everything;
    CollectEverything(*hive, everything);
    for (const std::string& secret : {owner, user}) {
        EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
        // Registry strings are held as UTF-16, so the search for the UTF-8 bytes alone would miss
        // a password written as an ordinary string value.
        EXPECT_EQ(everything.find(Utf8ToUtf16Le(secret)), std::string::npos) << secret;
    }
}

}  // namespace
}  // namespace qm
