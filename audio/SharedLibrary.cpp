/*
 * Thin wrappers over dlopen and dlsym: library names are tried in the order given until one loads.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>

namespace SharedLibrary {

void* openFirst(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return library;
    return nullptr;
}

void* symbol(void* library, const char* name) {
    return dlsym(library, name);
}

} // namespace SharedLibrary
