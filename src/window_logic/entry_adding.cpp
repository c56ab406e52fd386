/*
 * Keeps duplicates out of the entry list by comparing absolute paths, while the list and the
 * status line get the entry's text as it was given, relative or not.
 */
#include "window_logic/entry_adding.h"

#include "platform/files.h"

namespace qm {

bool IsListed(const EntryList& list, const std::string& entry) {
    const std::string absolute = AbsolutePath(entry);
    const int count = list.count();
    for (int index = 0; index < count; ++index)
        if (SamePathText(AbsolutePath(list.item(index)), absolute)) return true;
    return false;
}

bool AddUnlessListed(EditableEntryList& list, StatusLine& status, const std::string& entry) {
    if (IsListed(list, entry)) {
        status.setText(kAlreadyListed + entry);
        return false;
    }
    list.add(entry);
    return true;
}

}  // namespace qm
