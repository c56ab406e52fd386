/*
 * Moves values between a window's controls and a settings key. The constructor turns the layout's
 * entries into a fixed property list; restore and save each open a batch, walk that list and
 * branch on the property's kind. Secrets take a side path through the secret store, and flags
 * noted at restore decide whether a later blank field may erase one. A save triggered by closing
 * or destruction depends on an earlier restore having opened the key store. Problems are gathered
 * along the way and told in one report at the end.
 */
#include "settings/form_storage.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

#include "platform/secret_service.h"
#include "platform/text.h"

namespace qm {

void RunStoreStep(const ErrorReport& report, const std::function<void()>& step) noexcept {
    // Only a std::exception carries a text to report; anything else thrown is dropped in the last
    // handler. Letting either out of this noexcept function would end the process.
    try {
        step();
    } catch (const std::exception& e) {
        try {
            if (report) report(e.what());
        } catch (...) {
            // A report that fails itself has nowhere left to go.
        }
    } catch (...) {
    }
}

namespace {

// More entries than any list a person keeps; a larger stored count is taken as damage.
constexpr long long kMostListEntries = 100000;

// Without blanks and control characters at either end.
std::string Trimmed(const std::string& s) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would be
    // negative and count as blanks.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    auto begin = std::find_if_not(s.begin(), s.end(), isBlank);
    auto end = std::find_if_not(s.rbegin(), s.rend(), isBlank).base();
    // In a text of blanks alone the two searches pass each other, begin at the end and end at the
    // start, so the range must not be built.
    return begin < end ? std::string(begin, end) : std::string();
}

// Words separated by blanks and commas; runs of separators count as one.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == ',') {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no guaranteed content; clearing makes it a fresh, empty
            // word.
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no separator behind it to push it.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The whole text must be one decimal number that fits an int: "12" and "+12" give 12, while
// "12px", "" and 3000000000 give nullopt.
std::optional<int> WholeNumber(const std::string& text) {
    int n = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but no plus sign.
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, n);
    if (first == last || error != std::errc() || end != last) return std::nullopt;
    return n;
}

// A missing word and an unreadable one both give the fallback: for "x,20" with fallback 5, index 0
// gives 5, index 1 gives 20 and index 2 gives 5.
int WordOr(const std::vector<std::string>& words, size_t index, int fallback) {
    if (index >= words.size()) return fallback;
    return WholeNumber(words[index]).value_or(fallback);
}

std::string FourNumbers(int a, int b, int c, int d) {
    // Four ints of up to 11 characters, three commas and the terminator need 48 bytes at most.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", a, b, c, d);
    return buffer;
}

// The ending that ties a value name to a screen size, such as "(1920x1080)"; reading and writing
// must build it alike.
std::string ScreenSuffix(WindowSize screen) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "(%dx%d)", screen.width, screen.height);
    return buffer;
}

std::string ItemName(long long index) {
    return "Item" + std::to_string(index);
}

// The index of a value named "Item" and a decimal number, as ItemName writes it.
std::optional<long long> ItemIndex(const std::string& name) {
    if (name.size() < 5 || !SameName(name.substr(0, 4), "Item")) return std::nullopt;
    const std::string digits = name.substr(4);
    // ItemName writes no leading zeros, so "Item07" is not the name of entry 7 and is not taken
    // for it.
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    long long n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size() || n < 0) return std::nullopt;
    return n;
}

// Upper-cases the words because parse() compares against an upper-cased text.
std::vector<std::string> TruthList(const std::string& list) {
    std::vector<std::string> entries = Words(list);
    for (std::string& entry : entries) entry = UpperAsciiLetters(entry);
    // trueText() and falseText() take the front entry, so the list must hold at least one.
    if (entries.empty()) entries.emplace_back();
    return entries;
}

// The message opens with "Das", so the caption has to be a neuter German noun, such as "Kennwort".
// The detail follows on a line of its own.
std::string NotStoredMessage(const SecretValue& secret, const std::string& detail) {
    return "Das " + secret.caption + " wurde nicht gespeichert: " + SecretServiceName() +
           " ist nicht erreichbar oder hat das Speichern abgelehnt. Das Kennwort wird auch nirgends sonst "
           "gespeichert.\n" +
           detail;
}

}  // namespace

std::vector<StoredProperty> ParseStoredProps(const std::vector<std::string>& entries, FormAccess& form,
                                             const std::map<std::string, std::string>& storedNames) {
    std::vector<StoredProperty> props;
    for (const std::string& entry : entries) {
        const auto dot = entry.find('.');
        if (dot == std::string::npos) continue;
        StoredProperty prop{Trimmed(entry.substr(0, dot)), Trimmed(entry.substr(dot + 1)), {}};
        // The control is looked up only to see that it exists and is released at once; restore and
        // save look it up again.
        if (prop.component.empty() || prop.property.empty() || !form.findControl(prop.component)) continue;
        // With "Edit1" mapped to "Edit9", the entry "Edit1.Text" is stored as "Edit9_Text";
        // unmapped, it is "Edit1_Text".
        const auto stored = storedNames.find(prop.component);
        prop.valueName =
            (stored != storedNames.end() ? stored->second : prop.component) + "_" + prop.property;
        props.push_back(std::move(prop));
    }
    return props;
}

TruthTexts::TruthTexts(const std::string& trueList, const std::string& falseList)
    : true_(TruthList(trueList)), false_(TruthList(falseList)) {}

// The true list is searched first, so a word standing in both lists reads as true. The text is not
// trimmed: "yes" matches "YES", " yes" does not.
std::optional<bool> TruthTexts::parse(const std::string& stored) const {
    const std::string upper = UpperAsciiLetters(stored);
    if (std::find(true_.begin(), true_.end(), upper) != true_.end()) return true;
    if (std::find(false_.begin(), false_.end(), upper) != false_.end()) return false;
    return std::nullopt;
}

WindowState StateForShowCommand(int showCmd) {
    switch (showCmd) {
        case 2:
        case 6:
        case 7:
            return WindowState::Minimized;
        case 3:
            return WindowState::Maximized;
        // Also taken for 0, which restorePlacement passes when no show command is stored.
        default:
            return WindowState::Normal;
    }
}

// The truth lists and properties are built from the member layout_, since the parameter has been
// moved from by then. This relies on layout_ being declared before truth_ and props_. The form is
// held by reference and must outlive the store.
FormStorage::FormStorage(FormAccess& form, std::shared_ptr<KeyStore> keys,
                         std::shared_ptr<SecretStore> secrets, FormStorageLayout layout, ErrorReport report)
    : form_(form),
      keys_(std::move(keys)),
      secrets_(std::move(secrets)),
      layout_(std::move(layout)),
      report_(std::move(report)),
      truth_(layout_.trueTexts, layout_.falseTexts),
      props_(ParseStoredProps(layout_.storedProps, form, layout_.storedNames)) {}

void FormStorage::closeAccepted() {
    // Saves even when a save has already happened since the restore, unlike windowDestroying().
    if (restored_) save();
}

void FormStorage::windowDestroying() {
    if (restored_ && !savedSinceRestore_) save();
}

void FormStorage::restore() {
    // Stays false when begin() throws, which keeps closeAccepted() and windowDestroying() from
    // saving over values that were never loaded.
    restored_ = false;
    savedSinceRestore_ = false;
    std::vector<std::string> problems;
    try {
        auto batch = keys_->begin();
        restored_ = true;
        if (auto notice = keys_->takeNotice()) problems.push_back(*notice);
        const std::unique_ptr<SettingsKey> key = batch->openKey(layout_.keyPath, false);
        // A missing key or version counts as 0. With layout version 2, a stored 1 restores nothing
        // and the controls keep their values, while 2 or 3 is read.
        const int version = key ? key->readInteger("FormVersion").value_or(0) : 0;
        if (version >= layout_.version) {
            // Stands outside the per-property try: an exception here ends the restore before any
            // property is read, and is reported.
            if (layout_.keepsPlacement) restorePlacement(key.get());
            for (const StoredProperty& prop : props_) {
                try {
                    restoreProperty(key.get(), prop);
                } catch (const std::exception&) {
                    // One bad property must not stop the restore: it keeps its value and the next goes on.
                }
            }
        }
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    // By now the batch and key have gone out of scope, so they are not held while the report waits
    // for the user.
    tell(problems);
}

void FormStorage::restorePlacement(SettingsKey* key) {
    // Starting from the present placement keeps its flags and show command when only positions are
    // replaced below.
    WindowPlacement placement = form_.placement();
    int showCmd = 0;
    if (key) {
        (void)key->readInteger("Flags");  // read, as ever, and of no further effect
        const std::string sized = ScreenSuffix(form_.screenSize());
        const auto text = [&](const std::string& name) {
            // The position saved for this very screen size wins; the name without a size serves
            // screens not saved for before.
            if (auto withSize = key->readText(name + sized)) return *withSize;
            return key->readText(name).value_or("");
        };
        const std::string minMax = text("MinMaxPos");
        const std::string normal = text("NormPos");
        const int ppi = form_.pixelsPerInch();
        // A missing value counts as equal. Sizes and positions are in pixels, so those saved at
        // another density are left unused.
        const bool samePixelsPerInch = key->readInteger("PixelsPerInch").value_or(ppi) == ppi;
        if (samePixelsPerInch) {
            // A placement of a version that kept no size restores at the designed size.
            const auto width = key->readInteger("ClientWidth");
            const auto height = key->readInteger("ClientHeight");
            if (width && height && *width > 0 && *height > 0) {
                const WindowSize screen = form_.screenSize();
                // Each side is cut to the screen's; a screen measure of 0 or less sets no limit.
                form_.setClientSize({screen.width > 0 ? std::min(*width, screen.width) : *width,
                                     screen.height > 0 ? std::min(*height, screen.height) : *height});
                // Read again because the size has just changed: the rectangle below takes its
                // width and height from here, and the old ones would undo the resize.
                placement = form_.placement();
            }
        }
        if (samePixelsPerInch && (!minMax.empty() || !normal.empty())) {
            const std::vector<std::string> minMaxWords = Words(minMax);
            const std::vector<std::string> normalWords = Words(normal);
            const WindowRect current = placement.normalRect;
            // Only the position comes from these texts: the size is the window's own, restored above.
            const long long left = WordOr(normalWords, 0, current.left);
            const long long top = WordOr(normalWords, 1, current.top);
            // A stored "100,50,900,650" on a window now 640 by 480 gives 100,50,740,530. The sums
            // are long long so that a huge stored position cannot overflow before the check.
            const long long right = left + current.width();
            const long long bottom = top + current.height();
            if (right > left && right <= INT_MAX && bottom <= INT_MAX) {
                placement.normalRect = {static_cast<int>(left), static_cast<int>(top),
                                        static_cast<int>(right), static_cast<int>(bottom)};
                placement.minPosition = {WordOr(minMaxWords, 0, 0), WordOr(minMaxWords, 1, 0)};
                placement.maxPosition = {WordOr(minMaxWords, 2, 0), WordOr(minMaxWords, 3, 0)};
                form_.setPlacement(placement);
            }
        }
        showCmd = key->readInteger("ShowCmd").value_or(0);
    }
    // Applied last, and also without a key or at another pixel density; the placement set above
    // still carried the window's present show command.
    form_.setWindowState(StateForShowCommand(showCmd));
}

// The caller owns the control through the reference and keeps it for as long as it reads or writes
// the property.
std::optional<PropertyKind> FormStorage::controlOf(const StoredProperty& prop,
                                                   std::unique_ptr<FormControl>& control) {
    control = form_.findControl(prop.component);
    return control ? control->propertyKind(prop.property) : std::nullopt;
}

// A null key leaves check boxes and plain texts as they are, but empties lists and still asks the
// secret store.
void FormStorage::restoreProperty(SettingsKey* key, const StoredProperty& prop) {
    std::unique_ptr<FormControl> control;
    const auto kind = controlOf(prop, control);
    if (!kind) return;
    switch (*kind) {
        case PropertyKind::Truth:
            if (!key) return;
            if (auto stored = key->readText(prop.valueName)) {
                // A text in neither list leaves the box's state alone.
                if (auto checked = truth_.parse(*stored)) control->setTruth(prop.property, *checked);
            }
            return;
        case PropertyKind::Text:
            if (secretFor(prop.valueName)) {
                restoreSecret(key, *control, prop);
            } else if (key) {
                if (auto stored = key->readText(prop.valueName)) control->setText(prop.property, *stored);
            }
            return;
        case PropertyKind::List: {
            std::vector<std::string> items;
            const auto list = key ? key->openSubKey(prop.valueName, false) : nullptr;
            if (list) {
                // A negative count is taken as 0, and so is a missing one.
                long long count = std::max(0, list->readInteger("Count").value_or(0));
                const std::vector<std::string> names = list->valueNames();
                if (count > kMostListEntries) {
                    // No list of the user's is that long: a damaged count. The entries past the last
                    // stored item hold nothing, so stop there rather than add millions of blanks.
                    long long last = -1;
                    for (const std::string& name : names) {
                        const auto index = ItemIndex(name);
                        if (index && *index < count) last = std::max(last, *index);
                    }
                    // A count of 2000000000 with Item0 to Item4 present becomes 5; with no items
                    // stored, last stays -1 and the count becomes 0.
                    count = last + 1;
                }
                // A missing item becomes a blank entry, so later ones keep their positions.
                for (long long i = 0; i < count; ++i)
                    items.push_back(list->readText(ItemName(i)).value_or(""));
            }
            control->setItems(prop.property, items);
            return;
        }
    }
}

void FormStorage::restoreSecret(SettingsKey* key, FormControl& control, const StoredProperty& prop) {
    const std::string& valueName = prop.valueName;
    SecretLookup found{SecretLookup::Status::Unavailable, {}, {}};
    if (secrets_) found = secrets_->lookup(valueName);
    // Both flags steer saveSecret() when the field is blank: a found entry sets both, an answer of
    // no entry only this one, an unavailable or absent store neither.
    secretReadable_[valueName] = found.status != SecretLookup::Status::Unavailable;
    secretHeld_[valueName] = found.status == SecretLookup::Status::Found;
    if (found.status == SecretLookup::Status::Found) {
        control.setText(prop.property, found.secret);
        return;
    }
    // A value kept in the clear by an earlier store is still read; the next save moves it.
    if (key) {
        if (auto plain = key->readText(valueName)) control.setText(prop.property, *plain);
    }
}

void FormStorage::save() {
    // Set before anything is written, so a failed save counts too and windowDestroying() does not
    // try again. Whether a restore came first is checked by the callers, not here.
    savedSinceRestore_ = true;
    std::vector<std::string> problems;
    std::unique_ptr<KeyBatch> batch;
    try {
        batch = keys_->begin();
    } catch (const std::exception& e) {
        problems.push_back(e.what());
        tell(problems);
        return;
    }
    if (auto notice = keys_->takeNotice()) problems.push_back(*notice);
    try {
        const std::unique_ptr<SettingsKey> key = batch->openKey(layout_.keyPath, true);
        key->writeInteger("FormVersion", layout_.version);
        if (layout_.keepsPlacement) savePlacement(*key);
        // A refused secret is added to the problems instead of thrown, so the properties after it
        // are still saved.
        for (const StoredProperty& prop : props_) saveProperty(*key, prop, problems);
    } catch (const std::exception& e) {
        // The save stops at the failing value; what was written before it still lands.
        problems.push_back(e.what());
    }
    try {
        // Runs even after a failure above, and in its own try, so that its error joins the earlier
        // one.
        batch->commit();
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    tell(problems);
}

void FormStorage::savePlacement(SettingsKey& key) {
    const WindowPlacement placement = form_.placement();
    int showCmd = placement.showCmd;
    // When the application is minimised the main window itself may count as normal; 2 makes the
    // next restore minimise it again.
    if (form_.isApplicationMainWindow() && form_.isApplicationMinimized()) showCmd = 2;
    key.writeInteger("ShowCmd", showCmd);
    key.writeInteger("Flags", placement.flags);
    key.writeInteger("PixelsPerInch", form_.pixelsPerInch());
    const std::string sized = ScreenSuffix(form_.screenSize());
    const std::string minMax = FourNumbers(placement.minPosition.x, placement.minPosition.y,
                                           placement.maxPosition.x, placement.maxPosition.y);
    key.writeText("MinMaxPos" + sized, minMax);
    key.writeText("MinMaxPos", minMax);
    const WindowRect& r = placement.normalRect;
    // All four edges are written, but restorePlacement() uses only left and top; the size comes
    // from the client measures below.
    const std::string normal = FourNumbers(r.left, r.top, r.right, r.bottom);
    key.writeText("NormPos" + sized, normal);
    key.writeText("NormPos", normal);
    const WindowSize client = form_.clientSize();
    key.writeInteger("ClientWidth", client.width);
    key.writeInteger("ClientHeight", client.height);
}

void FormStorage::saveProperty(SettingsKey& key, const StoredProperty& prop,
                               std::vector<std::string>& problems) {
    std::unique_ptr<FormControl> control;
    const auto kind = controlOf(prop, control);
    // A control or property that is gone leaves its stored value untouched.
    if (!kind) return;
    switch (*kind) {
        case PropertyKind::Truth:
            key.writeText(prop.valueName,
                          control->truth(prop.property) ? truth_.trueText() : truth_.falseText());
            return;
        case PropertyKind::Text:
            if (const SecretValue* secret = secretFor(prop.valueName)) {
                saveSecret(key, *secret, control->text(prop.property), problems);
            } else {
                key.writeText(prop.valueName, control->text(prop.property));
            }
            return;
        case PropertyKind::List: {
            const std::vector<std::string> items = control->items(prop.property);
            const auto list = key.openSubKey(prop.valueName, true);
            // Must be read before the new count overwrites it, as it bounds the deletion below.
            const long long oldCount = list->readInteger("Count").value_or(0);
            const auto count = static_cast<long long>(items.size());
            list->writeInteger("Count", static_cast<std::int32_t>(count));
            for (long long i = 0; i < count; ++i) list->writeText(ItemName(i), items[static_cast<size_t>(i)]);
            // Item(count) to Item(oldCount - 1) go; found by name, so that a damaged count costs nothing.
            for (const std::string& name : list->valueNames()) {
                const auto index = ItemIndex(name);
                // Going from 5 entries to 3 deletes Item3 and Item4; a name outside that range is
                // left alone.
                if (index && *index >= count && *index < oldCount) list->deleteValue(name);
            }
            return;
        }
    }
}

void FormStorage::saveSecret(SettingsKey& key, const SecretValue& secret, const std::string& text,
                             std::vector<std::string>& problems) {
    const std::string& name = secret.valueName;
    if (text.empty()) {
        // Never a blank over a password that could not be read; and without the store, a blank is no loss.
        if (!secretReadable_[name] || !secrets_) return;
        // Only a password this run found or stored is cleared: a locked keyring answers "no entry" for one
        // it holds, and that one must survive.
        if (secretHeld_[name]) {
            try {
                secrets_->clear(name);
            } catch (const SecretStoreError&) {
                // The password is still marked as held and the key is untouched, so the next save
                // with a blank field tries again.
                return;
            }
            secretHeld_[name] = false;
        }
        // Reached even when no password was held, so a copy in the clear goes as well once the
        // field is blanked.
        key.deleteValue(name);
        return;
    }
    try {
        // A missing store takes the same path as a refusal: the user is told, and the password is
        // not written to the key.
        if (!secrets_) throw SecretStoreError("no secret store");
        secrets_->store(name, text);
    } catch (const SecretStoreError& e) {
        problems.push_back(NotStoredMessage(secret, e.what()));
        return;
    }
    secretReadable_[name] = true;
    secretHeld_[name] = true;
    // Only after the store has accepted the password, or a copy in the clear could be lost with
    // nothing in its place.
    key.deleteValue(name);
}

// Null marks an ordinary text property. The pointer leads into layout_ and must not outlive this
// object.
const SecretValue* FormStorage::secretFor(const std::string& valueName) const {
    for (const SecretValue& secret : layout_.secrets) {
        if (SameName(secret.valueName, valueName)) return &secret;
    }
    return nullptr;
}

void FormStorage::tell(const std::vector<std::string>& problems) const {
    if (problems.empty() || !report_) return;
    std::string text;
    // Joins the problems with a blank line between them, so one save or restore raises a single
    // report.
    for (const std::string& problem : problems) text += (text.empty() ? "" : "\n\n") + problem;
    report_(text);
}

}  // namespace qm
