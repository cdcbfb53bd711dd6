#include "ZipLibrary.h"

#include "SharedLibrary.h"

#include <memory>

namespace {

std::unique_ptr<ZipLibrary> load() {
    void* handle = SharedLibrary::openFirst({KNR_LIBZIP_SONAME});
    if (!handle)
        return nullptr;
    auto library = std::make_unique<ZipLibrary>();
    bool complete = true;
#define KNR_ZIP_LOOKUP(name)                                                                       \
    complete = SharedLibrary::lookUp(handle, KNR_EXPORTED_NAME(name), library->name) && complete;
    KNR_ZIP_FUNCTIONS(KNR_ZIP_LOOKUP)
#undef KNR_ZIP_LOOKUP
    return complete ? std::move(library) : nullptr;
}

} // namespace

const ZipLibrary* ZipLibrary::get() {
    static const std::unique_ptr<ZipLibrary> library = load();
    return library.get();
}
