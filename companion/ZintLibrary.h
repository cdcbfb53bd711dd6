#pragma once

#include <zint.h>

// The zint functions a ticket's barcode (and the remote pairing's QR code) is encoded with,
// looked up when the first barcode is drawn rather than linked: a ticket plug-in without a
// barcode, and the board, never need the library.
struct ZintLibrary {
#define KNR_ZINT_FUNCTIONS(X) X(ZBarcode_Create) X(ZBarcode_Delete) X(ZBarcode_Encode)
#define KNR_ZINT_POINTER(name) decltype(&::name) name = nullptr;
    KNR_ZINT_FUNCTIONS(KNR_ZINT_POINTER)
#undef KNR_ZINT_POINTER

    // The library, loaded at the first call and kept for the rest of the run; null when it or
    // one of its functions is missing: then no barcode is made.
    static const ZintLibrary* get();
};
