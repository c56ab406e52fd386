#pragma once
// How an entry joins the main window's list, by the add-entry dialog or a drop: once only, and with a word
// in the status line when it names no PDF now.

#include <string>

#include "conversion/window_roles.h"
#include "window_logic/controls.h"

namespace qm {

inline constexpr const char* kAlreadyListed = "Schon in der Liste: ";
inline constexpr const char* kNotFound = "Nicht gefunden: ";

// Whether the list holds the entry: the same text once made absolute, on Windows regardless of the
// letters' case.
bool IsListed(const EntryList& list, const std::string& entry);

// Appends the entry unless the list holds it; then the status line says so and the result is false.
bool AddUnlessListed(EditableEntryList& list, StatusLine& status, const std::string& entry);

}  // namespace qm
