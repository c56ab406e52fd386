// The keys the windows answer beyond their controls: F1, Esc, and Alt with a flat button's letter.

#include "window_logic/window_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace qm {
namespace {

// Works out the answer to a key press from the window and the key alone, without a toolkit sending
// one. A form and a key give a command, a caption gives the letter its ampersand marks, and a form
// with an Alt letter gives the flat button to press. The cases run in loops inside one test, so
// each puts its window, caption or letter into the failure text.
TEST(WindowKeys, F1OpensTheManualEverywhereAndEscClosesOnlyTheAddEntryAndTheInfoDialog) {
    struct Case {
        FormId form;
        KeyCommand escape;
    };
    for (const Case& c :
         {Case{FormId::mainWindow, KeyCommand::None}, Case{FormId::addEntryDialog, KeyCommand::CloseWindow},
          Case{FormId::optionsDialog, KeyCommand::None}, Case{FormId::infoDialog, KeyCommand::CloseWindow},
          Case{FormId::waitWindow, KeyCommand::None}}) {
        SCOPED_TRACE(LayoutOf(c.form).name);
        EXPECT_EQ(CommandForKey(c.form, WindowKey::F1), KeyCommand::OpenManual);
        EXPECT_EQ(CommandForKey(c.form, WindowKey::Escape), c.escape);
    }
}

TEST(WindowKeys, AnAmpersandUnderlinesTheLetterAfterIt) {
    struct Case {
        std::string_view caption;
        std::optional<char32_t> letter;
    };
    // The result is in lower case and a whole character: ü is one char32_t but two bytes in UTF-8.
    // An ampersand before a blank or at the end marks nothing, and a doubled one is passed over as
    // a pair, so "a&&b &Zu" gives z, not b.
    for (const Case& c : {Case{"&Hinzufügen", U'h'}, Case{"A&bbrechen", U'b'},
                          Case{"Log zeigen", std::nullopt}, Case{"Glyph & Cog", std::nullopt},
                          Case{"a&&b &Zu", U'z'}, Case{"&Übernehmen", U'ü'}, Case{"Ende&", std::nullopt}}) {
        EXPECT_EQ(UnderlinedLetter(c.caption), c.letter) << c.caption;
    }
}

TEST(WindowKeys, AltAndALetterPressTheMainWindowsFlatButtonThatUnderlinesIt) {
    struct Case {
        char32_t letter;
        std::optional<std::string_view> button;
    };
    // Both cases of a letter must find the same button, as h and H do here.
    for (const Case& c :
         {Case{U'h', "addEntryButton"}, Case{U'H', "addEntryButton"}, Case{U'l', "deleteEntryButton"},
          Case{U'a', "clearEntriesButton"}, Case{U'b', "cancelButton"}, Case{U'k', "convertButton"},
          Case{U'o', "optionsButton"}, Case{U'z', std::nullopt}, Case{U'g', std::nullopt}}) {
        EXPECT_EQ(FlatButtonForAltLetter(FormId::mainWindow, c.letter), c.button)
            << static_cast<char>(c.letter);
    }
    // The dialogs' letters are their push buttons', which the toolkit presses itself.
    EXPECT_EQ(FlatButtonForAltLetter(FormId::addEntryDialog, U'o'), std::nullopt);
}

}  // namespace
}  // namespace qm
