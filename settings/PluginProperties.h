#pragma once

#include "PluginInfo.h"

#include <QStringList>

// The lines of the options' plug-in property list: what the plug-in can print, its barcode
// details when it prints barcodes, and whether it can switch company.
namespace PluginProperties {

QStringList lines(const PluginInfo& info);

} // namespace PluginProperties
