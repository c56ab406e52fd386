// These tests talk to a real Secret Service: run them inside scripts/test-session, which starts a private
// session bus with an unlocked gnome-keyring, so that no prompt can appear.
#include "platform/secret_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "settings/form_storage.h"
#include "settings/persisted_layout.h"
#include "settings/registry_file.h"
#include "settings_fakes.h"

namespace qm {
namespace {

using testing::ReadFile;
using testing::TempDir;

// An empty variable counts as unset, so a bus address that is exported but blank also leads to a
// skip.
bool HaveSessionBus() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and let the test run on. Use it as the first statement of a test body,
// before a SecretService is made.
#define SKIP_WITHOUT_SECRET_SERVICE()                                                                       \
    if (!HaveSessionBus())                                                                                  \
    GTEST_SKIP() << "DBUS_SESSION_BUS_ADDRESS is not set: run inside scripts/test-session, which starts a " \
                    "private session bus with an unlocked gnome-keyring"

// A key path of this test alone, so that tests sharing a keyring never see each other's entries.
std::string OwnKeyPath() {
    // There is a current test only while one runs, so this must be called from within a test body.
    // The process id keeps parallel runs apart, and suite and name keep tests apart, as in
    // "...\QuillmereTest\4711\SecretService.StoresReadsBackAndClears". Repeated calls in one test
    // give the same path.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("Software\\Kestrova\\QuillmereTest\\") + std::to_string(::getpid()) + "\\" +
           test->test_suite_name() + "." + test->name();
}

TEST(SecretService, StoresReadsBackAndClears) {
    SKIP_WITHOUT_SECRET_SERVICE();
    SecretService service(OwnKeyPath());
    EXPECT_EQ(service.lookup("edtOwner_Text").status, SecretLookup::Status::NotFound);
    service.store("edtOwner_Text", "Geheim \"mit\" Ümlaut", "Quillmere test");
    // A second entry under the same key path, to show later that clear removes one name and not
    // the whole path.
    service.store("edtUser_Text", "anders", "Quillmere test");
    const SecretLookup found = service.lookup("edtOwner_Text");
    EXPECT_EQ(found.status, SecretLookup::Status::Found) << found.error;
    EXPECT_EQ(found.secret, "Geheim \"mit\" Ümlaut");
    // Storing under a name that exists replaces its secret, so the next lookup must not return the
    // first text.
    service.store("edtOwner_Text", "ersetzt", "Quillmere test");
    EXPECT_EQ(service.lookup("edtOwner_Text").secret, "ersetzt");
    // The second clear meets no entry and must pass quietly, since an exception here would fail
    // the test.
    service.clear("edtOwner_Text");
    service.clear("edtOwner_Text");
    EXPECT_EQ(service.lookup("edtOwner_Text").status, SecretLookup::Status::NotFound);
    EXPECT_EQ(service.lookup("edtUser_Text").secret, "anders");
    EXPECT_EQ(SecretService(OwnKeyPath() + "\\Nachbar").lookup("edtUser_Text").status,
              SecretLookup::Status::NotFound)
        << "entries belong to their key path";
}

// Follows two passwords through one save: edtUser arrives as plain text from the file, edtOwner is
// typed. After closeAccepted neither may stand in the file, and a second form must still get both
// back.
TEST(SecretService, PasswordsLiveInTheKeyringAndNeverInTheFile) {
    SKIP_WITHOUT_SECRET_SERVICE();
    TempDir dir;
    const std::string path = dir / "Quillmere.reg";
    testing::WriteFile(path,
                       "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]\n"
                       "\"edtUser_Text\"=\"alter Klartext\"\n");
    auto file = std::make_shared<RegistryFile>(path);
    auto secrets = std::make_shared<DesktopSecretStore>(OwnKeyPath());
    std::vector<std::string> reports;
    // The lambda holds a reference to reports, which therefore has to be declared before the store
    // that calls it.
    const ErrorReport report = [&](const std::string& t) { reports.push_back(t); };

    testing::FakeForm form = testing::OptionsDialogForm();
    FormStorage store(form, file, secrets, OptionsDialogLayout(), report);
    store.restore();
    EXPECT_EQ(form["edtUser"].text, "alter Klartext");
    form["edtOwner"].text = "Besitzer-Geheimnis";
    store.closeAccepted();

    // The message after << is evaluated only if the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(reports.empty()) << reports.front();
    const std::string content = ReadFile(path);
    // Parts of the values are searched for, "Geheimnis" from "Besitzer-Geheimnis" and "Klartext"
    // from "alter Klartext", so a remnant of either password is found too. The edtOwner_Text check
    // extends this to the entry's name.
    EXPECT_EQ(content.find("Geheimnis"), std::string::npos) << content;
    EXPECT_EQ(content.find("Klartext"), std::string::npos) << content;
    EXPECT_EQ(content.find("edtOwner_Text"), std::string::npos) << content;

    // This form starts with empty texts and the file no longer holds the passwords, so what
    // restore fills in must have come from the keyring.
    testing::FakeForm next = testing::OptionsDialogForm();
    FormStorage(next, file, secrets, OptionsDialogLayout(), report).restore();
    EXPECT_EQ(next["edtOwner"].text, "Besitzer-Geheimnis");
    EXPECT_EQ(next["edtUser"].text, "alter Klartext");
}

// Without a Secret Service: the bus points at an address where nothing listens. GLib keeps its bus
// connection for the life of the process, so each case runs in a fresh process of its own.
class WithoutSecretService : public ::testing::Test {
  protected:
    // The "threadsafe" style starts the test program anew for the child instead of merely forking,
    // so the child inherits no open bus connection. It also means that the child runs the lines
    // before EXPECT_EXIT again.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Has to be called before anything in the process touches the bus, since a connection already
    // made would be reused. The last argument makes setenv replace an address that the session has
    // set.
    static void UseDeadBus() {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillmere-bus", 1);
    }
    // The exit code carries the verdict to the parent process, 0 for success, and the reason goes
    // to stderr. _Exit runs no destructors, so a store still alive in the child cannot save or
    // report once the verdict is formed.
    [[noreturn]] static void Finish(bool ok, const std::string& why) {
        if (!ok) std::cerr << why << std::endl;
        std::_Exit(ok ? 0 : 1);
    }
};

// The two calls signal the same failure differently: lookup returns the status Unavailable with an
// error text, while store throws. Were lookup to answer NotFound, a dead bus would look like a
// password that was never saved.
TEST_F(WithoutSecretService, UnreachableIsNotNoEntry) {
    EXPECT_EXIT(
        {
            UseDeadBus();
            SecretService service("Software\\Kestrova\\Quillmere");
            const SecretLookup found = service.lookup("edtOwner_Text");
            bool threw = false;
            try {
                service.store("edtOwner_Text", "x", "Quillmere test");
            } catch (const SecretStoreError&) {
                threw = true;
            }
            Finish(found.status == SecretLookup::Status::Unavailable && !found.error.empty() && threw,
                   "status " + std::to_string(static_cast<int>(found.status)) + ": " + found.error);
        },
        ::testing::ExitedWithCode(0), "");
}

// One secret that fails must not stop the rest of the save: edtGS still reaches the file and the
// typed password does not. Exactly one report also means that neither restore's lookups nor the
// untouched edtOwner raise one of their own.
TEST_F(WithoutSecretService, TypedPasswordIsReportedAndEveryOtherValueSaved) {
    TempDir dir;
    const std::string path = dir / "Quillmere.reg";
    EXPECT_EXIT(
        {
            UseDeadBus();
            std::vector<std::string> reports;
            testing::FakeForm form = testing::OptionsDialogForm();
            FormStorage store(form, std::make_shared<RegistryFile>(path),
                              std::make_shared<DesktopSecretStore>("Software\\Kestrova\\Quillmere"),
                              OptionsDialogLayout(), [&](const std::string& t) { reports.push_back(t); });
            store.restore();
            form["edtUser"].text = "getippt";
            form["edtGS"].text = "/opt/gs";
            store.closeAccepted();
            const std::string content = ReadFile(path);
            Finish(
                reports.size() == 1 &&
                    reports[0].find("Das Anwender-Kennwort wurde nicht gespeichert") != std::string::npos &&
                    content.find("getippt") == std::string::npos &&
                    content.find("\"edtGS_Text\"=\"/opt/gs\"") != std::string::npos,
                (reports.empty() ? std::string("no report") : reports[0]) + "\n" + content);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qm
