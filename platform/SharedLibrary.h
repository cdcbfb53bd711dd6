#pragma once

#include <initializer_list>
#include <memory>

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

// A table of a library's functions (a struct of function pointers), filled from the first of the
// names that loads by `lookUpAll(handle, table)` (KNR_LOOK_UP_FUNCTIONS); null when the library
// or one of its functions is missing.
template <class Table, class LookUpAll>
std::unique_ptr<Table> loadTable(std::initializer_list<const char*> names, LookUpAll lookUpAll) {
    void* handle = openFirst(names);
    if (!handle)
        return nullptr;
    auto table = std::make_unique<Table>();
    return lookUpAll(handle, *table) ? std::move(table) : nullptr;
}

// For tests: the libraries of these file names open no more, as on a system without them.
// Called before any of them is first asked for (a library's functions are kept once found).
void withhold(std::initializer_list<const char*> fileNames);

} // namespace SharedLibrary

// The name a function is exported under, after the header's own renaming (libmpg123's large-file
// names, for one).
#define KNR_EXPORTED_NAME(name) KNR_EXPORTED_NAME_TEXT(name)
#define KNR_EXPORTED_NAME_TEXT(name) #name

// The lookUpAll of SharedLibrary::loadTable for an X-macro list of functions, each a member of the
// table of the same name.
#define KNR_LOOK_UP_FUNCTIONS(FUNCTIONS)                                                           \
    [](void* handle, auto& table) {                                                                \
        bool complete = true;                                                                      \
        FUNCTIONS(KNR_LOOK_UP_FUNCTION)                                                            \
        return complete;                                                                           \
    }
#define KNR_LOOK_UP_FUNCTION(name)                                                                 \
    complete = SharedLibrary::lookUp(handle, KNR_EXPORTED_NAME(name), table.name) && complete;
