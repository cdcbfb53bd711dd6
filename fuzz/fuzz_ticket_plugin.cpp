// Any bytes as a ticket plug-in: the reader never reads out of bounds, refuses with a line
// that exists in the file, accepts only values within their ranges and pictures within their
// bound, and whatever it accepts draws (barcodes and all) and is looked over for cut texts
// without fault. Pictures are looked up in a folder holding two and a named pipe, which must be
// refused, never waited on.
#include "TicketDrawing.h"
#include "TicketPictures.h"
#include "TicketPlugin.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <set>

#include <sys/stat.h>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

const QString& pluginFolder() {
    static const QTemporaryDir dir;
    static const QString path = [] {
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        require(picture.save(dir.filePath(QStringLiteral("logo.png"))));
        QImage wide(200, 100, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        require(wide.save(dir.filePath(QStringLiteral("wide.png"))));
        require(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.png"))).constData(),
                         0600) == 0);
        return dir.path();
    }();
    return path;
}

void checkAccepted(const TicketPlugin& plugin, int fileLines) {
    const int side = TicketPluginReader::MaxTicketSide;
    require(plugin.info.formatVersion == 1);
    require(plugin.info.width >= 1 && plugin.info.width <= side);
    require(plugin.info.height >= 1 && plugin.info.height <= side);
    require(plugin.items.size() <= size_t(TicketPluginReader::MaxItems));
    require(plugin.info.companySwitching == plugin.companies.size());
    std::set<qint64> pictures;
    qint64 pixels = 0;
    for (const TicketItem& item : plugin.items) {
        if (item.kind != TicketItem::Kind::Line)
            require(item.rect.width() >= 1 && item.rect.right() < 2 * side);
        if (item.kind == TicketItem::Kind::Picture &&
            pictures.insert(item.picture.cacheKey()).second)
            pixels += qint64(item.picture.width()) * item.picture.height();
    }
    require(pixels <= TicketPictures::MaxPixels);
    // A small canvas: the drawing is clipped to it, as to the panel's preview.
    static QImage canvas(48, 48, QImage::Format_RGB32);
    const TicketFields fields{QStringLiteral("市役所前"),
                              QStringLiteral("12-31-2025"),
                              QStringLiteral("23:59:58"),
                              -2147483647 - 1,
                              -32768,
                              301,
                              2};
    TicketDrawing::drawTicket(canvas, plugin, fields);
    // The author's warnings name texts of the file, at a line it has.
    for (const TicketDrawing::CutText& cut : TicketDrawing::cutTexts(plugin, fields))
        require(cut.item->kind == TicketItem::Kind::Text && cut.item->textLine >= 1 &&
                cut.item->textLine <= fileLines);
}

} // namespace

// Fontconfig keeps the fonts it matched (for every family name a file asks for) until the
// process ends; the application that owns them lives as long.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PluginReadResult result = TicketPluginReader::parse(bytes, pluginFolder());
    if (const PluginError* error = std::get_if<PluginError>(&result)) {
        require(!error->text.isEmpty());
        require(error->line >= 0 && error->line <= bytes.count('\n') + 1);
        return 0;
    }
    checkAccepted(std::get<TicketPlugin>(result), int(bytes.count('\n')) + 1);
    return 0;
}
