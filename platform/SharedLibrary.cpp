/*
 * Loads libraries by trying names in order, skipping those whose file name is on a process-wide
 * list guarded by a mutex.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Withheld {
    std::mutex mutex;
    std::vector<std::string> fileNames;
};

Withheld& withheld() {
    static Withheld names;
    return names;
}

// Compares only what follows the last slash: "/usr/lib/libx.so.1" is looked up as "libx.so.1", so
// one entry covers every folder.
bool isWithheld(std::string_view name) {
    const size_t slash = name.rfind('/');
    const std::string_view fileName =
        slash == std::string_view::npos ? name : name.substr(slash + 1);
    Withheld& names = withheld();
    const std::lock_guard lock(names.mutex);
    return std::find(names.fileNames.begin(), names.fileNames.end(), fileName) !=
           names.fileNames.end();
}

} // namespace

namespace SharedLibrary {

void* openFirst(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (isWithheld(name))
            continue;
        // With RTLD_NOW, unresolved functions fail the load here, where the next name can still be
        // tried.
        if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return library;
    }
    return nullptr;
}

void* symbol(void* library, const char* name) {
    return dlsym(library, name);
}

// Entries must be bare file names: one with a slash would never match in isWithheld.
void withhold(std::initializer_list<const char*> fileNames) {
    Withheld& names = withheld();
    const std::lock_guard lock(names.mutex);
    names.fileNames.insert(names.fileNames.end(), fileNames.begin(), fileNames.end());
}

} // namespace SharedLibrary
