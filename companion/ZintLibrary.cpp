#include "ZintLibrary.h"

#include "SharedLibrary.h"

#include <memory>

namespace {

// The version the header is of: zint_symbol's layout changes between them.
std::unique_ptr<ZintLibrary> load() {
    void* handle = SharedLibrary::openFirst({KNR_ZINT_SONAME});
    if (!handle)
        return nullptr;
    auto library = std::make_unique<ZintLibrary>();
    bool complete = true;
#define KNR_ZINT_LOOKUP(name)                                                                      \
    complete = SharedLibrary::lookUp(handle, KNR_EXPORTED_NAME(name), library->name) && complete;
    KNR_ZINT_FUNCTIONS(KNR_ZINT_LOOKUP)
#undef KNR_ZINT_LOOKUP
    return complete ? std::move(library) : nullptr;
}

} // namespace

const ZintLibrary* ZintLibrary::get() {
    static const std::unique_ptr<ZintLibrary> library = load();
    return library.get();
}
