#pragma once

#include <cstdint>

// What a ticket plug-in tells the program about itself: fourteen signed 32-bit fields in the
// order the option dialog's list reads them. Only 1 counts as yes in the flags.
struct PluginInfo {
    int32_t formatVersion = 0; // not read by the program
    int32_t width = 0;         // of the ticket, in pixels
    int32_t height = 0;
    int32_t printsDate = 0;
    int32_t printsTime = 0;
    int32_t printsRoute = 0;
    int32_t printsStop = 0;
    int32_t printsBarcode = 0;
    int32_t barcodeCount = 0;
    int32_t highestRoute = 0;
    int32_t barcodeRouteScheme = 0; // 1 consecutive numbering, else route number + return flag
    int32_t stopRangeFirst = 0;
    int32_t stopRangeLast = 0;
    int32_t companySwitching = 0; // 1 or more: the ticket can carry one of several companies
};
static_assert(sizeof(PluginInfo) == 56);
