// The settings file with a long list: a restore and a save of a list of 50,000 entries against the same
// with 500, measured in the same run. Look-ups by name keep the work linear in the number of values, so
// the ratio stays near 100; a search through the siblings for every value would make it near 10,000.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "settings/form_storage.h"
#include "settings/persisted_layout.h"
#include "settings/registry_file.h"
#include "settings/settings_fakes.h"

namespace {

using Clock = std::chrono::steady_clock;

// One save of `count` entries into a fresh file, then a restore and a save again, as a session does.
double SaveRestoreSave(int count) {
    qm::testing::TempDir dir;
    auto file = std::make_shared<qm::RegistryFile>(dir / "Quillmere.reg");
    qm::testing::FakeForm form = qm::testing::MainWindowForm();
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back("/home/anna/Berichte/Bericht " + std::to_string(i) + ".pdf");
    form["entryList"].items = items;
    const auto start = Clock::now();
    qm::FormStorage(form, file, nullptr, qm::MainWindowLayout(), {}).save();
    qm::testing::FakeForm later = qm::testing::MainWindowForm();
    qm::FormStorage store(later, file, nullptr, qm::MainWindowLayout(), {});
    store.restore();
    store.save();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (later["entryList"].items != items) std::fprintf(stderr, "the list did not come back whole\n");
    return seconds;
}

double Best(int count, int rounds) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) best = std::min(best, SaveRestoreSave(count));
    return best;
}

}  // namespace

int main() {
    const double small = Best(500, 5);
    const double large = Best(50000, 3);
    std::printf("settings file: save, restore and save of a list (best of several rounds)\n");
    std::printf("   500 entries                          %8.4f s\n", small);
    std::printf(
        "   50,000 entries                       %8.4f s   ratio %.0f   (linear: about 100; well "
        "under a second)\n",
        large, large / small);
    return 0;
}
