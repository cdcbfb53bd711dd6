#pragma once

#include <initializer_list>

// Libraries looked up while the program runs rather than linked, so that the loader does not map
// and relocate them (and all they bring) before the program's first line.
namespace SharedLibrary {

// The first of the names (or paths) that loads, with its symbols bound at once and kept to
// itself; null when none does. Never closed: what such a library brings may keep threads, exit
// handlers and thread-local data whose code must stay mapped until the end.
void* openFirst(std::initializer_list<const char*> names);

// The symbol's address; null when the library has none of that name.
void* symbol(void* library, const char* name);

// Sets `function` to the symbol; false when it is missing.
template <class Function> bool lookUp(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(symbol(library, name));
    return function != nullptr;
}

// For tests: the libraries of these file names open no more, as on a system without them.
// Called before any of them is first asked for (a library's functions are kept once found).
void withhold(std::initializer_list<const char*> fileNames);

} // namespace SharedLibrary

// The name a function is exported under, after the header's own renaming (libmpg123's large-file
// names, for one).
#define KNR_EXPORTED_NAME(name) KNR_EXPORTED_NAME_TEXT(name)
#define KNR_EXPORTED_NAME_TEXT(name) #name
