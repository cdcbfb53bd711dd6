/*
 * Turns a plug-in's reported abilities into display lines: five yes-or-no lines, four barcode
 * lines if it prints barcodes, and a closing line on company switching. The list therefore has
 * either six or ten lines.
 */
#include "PluginProperties.h"

namespace {

// Only 1 counts as yes.
QString answer(int32_t flag) {
    return flag == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
}

} // namespace

namespace PluginProperties {

QStringList lines(const PluginInfo& info) {
    QStringList lines{QStringLiteral("日付の印字 ") + answer(info.printsDate),
                      QStringLiteral("時刻の印字 ") + answer(info.printsTime),
                      QStringLiteral("系統番号の印字 ") + answer(info.printsRoute),
                      QStringLiteral("停名の印字 ") + answer(info.printsStop),
                      QStringLiteral("バーコード印字 ") + answer(info.printsBarcode)};
    // The test is the same as in answer(), so the details appear exactly when the barcode line
    // above says yes.
    if (info.printsBarcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> %1").arg(info.barcodeCount)
              << QStringLiteral("バーコード系統方式 ") +
                     (info.barcodeRouteScheme == 1 ? QStringLiteral("---> 連番式")
                                                   : QStringLiteral("---> 系統番号＋往復フラグ"))
              << QStringLiteral("設定可能な系統範囲 ---> 1 ～ %1").arg(info.highestRoute)
              << QStringLiteral("停留所認識範囲 ---> %1 ～ %2")
                     .arg(info.stopRangeFirst)
                     .arg(info.stopRangeLast);
    }
    // This flag is judged differently from the others: any value from 1 up counts as yes, so 2
    // means yes here but no in answer().
    lines << QStringLiteral("社名切り替え:") + (info.companySwitching >= 1
                                                    ? QStringLiteral("---> 可能")
                                                    : QStringLiteral("---> 不可"));
    return lines;
}

} // namespace PluginProperties
