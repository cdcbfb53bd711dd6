/*
 * Fills the libzip function table at run time.
 */
#include "ZipLibrary.h"

#include "SharedLibrary.h"

const ZipLibrary* ZipLibrary::get() {
    // A null result is kept too, with no second try.
    static const std::unique_ptr<ZipLibrary> library = SharedLibrary::loadTable<ZipLibrary>(
        {KNR_LIBZIP_SONAME}, KNR_LOOK_UP_FUNCTIONS(KNR_ZIP_FUNCTIONS));
    return library.get();
}
