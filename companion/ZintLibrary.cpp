#include "ZintLibrary.h"

#include "SharedLibrary.h"

// The version the header is of: zint_symbol's layout changes between them.
const ZintLibrary* ZintLibrary::get() {
    static const std::unique_ptr<ZintLibrary> library = SharedLibrary::loadTable<ZintLibrary>(
        {KNR_ZINT_SONAME}, KNR_LOOK_UP_FUNCTIONS(KNR_ZINT_FUNCTIONS));
    return library.get();
}
