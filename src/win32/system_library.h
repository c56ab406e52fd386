#pragma once
// Functions of the shell, the pickers and COM, looked up at their first use. Linked in, those libraries
// load at every start, and the pickers' bring the printing libraries with them: a good part of the
// start-up, and a larger address space makes every converter start dearer where a new process starts as a
// copy of its parent.

#include <windows.h>

#include <stdexcept>
#include <string>

namespace qm {

// Declared as the system's header declares it, e.g. SystemFunction<decltype(::ShellExecuteW)>(...); only
// from the system folder, never from the program's own.
template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* name) {
    HMODULE module = ::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const FARPROC found = module != nullptr ? ::GetProcAddress(module, name) : nullptr;
    if (found == nullptr) throw std::runtime_error(std::string("Systemfunktion nicht gefunden: ") + name);
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(found));
}

}  // namespace qm
