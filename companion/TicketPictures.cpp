#include "TicketPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// The formats the plug-in format names; other decoders Qt may have are not handed a plug-in's
// bytes.
bool isPictureFormat(const QByteArray& format) {
    return format == "bmp" || format == "gif" || format == "jpeg" || format == "jpg" ||
           format == "png";
}

qint64 pixelsOf(const QSize& size) {
    return qint64(size.width()) * size.height();
}

// The size a picture is kept at for a place: the place's own, unless the file has fewer pixels
// (drawing scales it up then, and holding it larger would gain nothing).
QSize keptSize(const QSize& place, const QSize& source) {
    return pixelsOf(place) < pixelsOf(source) ? place : source;
}

QString cannotDecodeText(const QString& file) {
    return QStringLiteral("画像「%1」を読み込めません").arg(file);
}

QString tooWideText(const QString& file) {
    return QStringLiteral("画像「%1」が大きすぎます（最大2000×2000）").arg(file);
}

QString tooManyText() {
    return QStringLiteral("画像が多すぎます（画像は合わせて1600万画素まで）");
}

// No file has a NUL in its name, and the system would read the name only up to it.
bool hasNul(const QString& file) {
    return file.contains(QChar(0));
}

} // namespace

TicketPictures::TicketPictures(const QString& folder, const std::vector<Use>& uses)
    : folder_(folder), root_(QFileInfo(folder).canonicalFilePath()) {
    for (const Use& use : uses) {
        const QString path = canonicalPath(use.file);
        if (!path.isEmpty())
            sizesByPath_[path].push_back(use.place);
    }
}

QString TicketPictures::notReadText(const RegularFile::Read& read, const QString& picture) {
    using Status = RegularFile::Opened::Status;
    const bool isPlugin = picture.isEmpty();
    const QString name =
        isPlugin ? QStringLiteral("ファイル") : QStringLiteral("画像「%1」").arg(picture);
    const QString subject = isPlugin ? QString() : name + u'は';
    switch (read.opened.status) {
    case Status::Missing:
        return name + QStringLiteral("がありません");
    case Status::Folder:
        return subject + QStringLiteral("ファイルではなくフォルダーです");
    case Status::NotRegular:
        return subject + QStringLiteral("通常のファイルではありません（パイプや装置は読みません）");
    case Status::Unreachable:
    case Status::Refused:
        return name + QStringLiteral("を読み込めません: ") +
               RegularFile::errorText(read.opened.error);
    case Status::Opened:
        break;
    }
    if (read.tooLarge)
        return isPlugin ? QStringLiteral("ファイルが大きすぎます（最大1MB）")
                        : name + QStringLiteral("のファイルが大きすぎます（最大32MB）");
    return name + QStringLiteral("を読み込めません");
}

QString TicketPictures::canonicalPath(const QString& file) const {
    if (hasNul(file))
        return {};
    return QFileInfo(QDir(folder_).filePath(file)).canonicalFilePath(); // empty when missing
}

// Why a name leads nowhere: missing, or a look-up that failed (a link loop, a folder without
// access). Nothing but a regular file is opened to find out.
QString TicketPictures::lookUpProblem(const QString& file) const {
    QFile probe;
    RegularFile::Read read; // missing unless looked up
    if (!hasNul(file))
        read.opened = RegularFile::open(QDir(folder_).filePath(file), probe);
    return notReadText(read, file);
}

QSize TicketPictures::onlySize(const QString& path) const {
    const auto found = sizesByPath_.find(path);
    if (found == sizesByPath_.end() || found->second.empty())
        return {};
    const QSize first = found->second.front();
    for (const QSize& size : found->second) {
        if (size != first)
            return {};
    }
    return first;
}

bool TicketPictures::hold(const QImage& image) {
    heldPixels_ += pixelsOf(image.size());
    return heldPixels_ <= MaxPixels;
}

TicketPictures::Picture TicketPictures::take(const QString& file, const QSize& place) {
    const QString path = canonicalPath(file);
    if (path.isEmpty())
        return {{}, lookUpProblem(file)};
    if (root_.isEmpty() || !path.startsWith(root_ + u'/'))
        return {{}, QStringLiteral("画像「%1」はプラグインのフォルダーの外にあります").arg(file)};
    auto found = decoded_.find(path);
    if (found == decoded_.end()) {
        Decoded decoded;
        if (const QString error = decode(path, file, decoded); !error.isEmpty())
            return {{}, error};
        found = decoded_.emplace(path, std::move(decoded)).first;
    }
    return atSize(found->second, keptSize(place, found->second.source));
}

// Reads and decodes the file once: straight to the size of its place when every place naming
// it has one size (a decoder that can scale, as JPEG's, never makes the whole picture), else
// whole, to be scaled for each place.
QString TicketPictures::decode(const QString& path, const QString& file, Decoded& decoded) {
    const RegularFile::Read read = RegularFile::readAll(path, MaxFileBytes);
    if (!read.bytes)
        return notReadText(read, file);
    QBuffer buffer;
    buffer.setData(*read.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(64); // MB; a 2000 x 2000 picture needs at most 32
    if (!isPictureFormat(reader.format()))
        return cannotDecodeText(file);
    const QSize source = reader.size();
    if (source.width() > MaxSide || source.height() > MaxSide)
        return tooWideText(file);
    const QSize only = onlySize(path);
    const bool toPlace = source.isValid() && only.isValid() && keptSize(only, source) != source;
    if (toPlace)
        reader.setScaledSize(only);
    QImage image = reader.read();
    ++decodes_;
    if (image.isNull())
        return cannotDecodeText(file);
    if (!toPlace && (image.width() > MaxSide || image.height() > MaxSide))
        return tooWideText(file);
    if (image.depth() > 32) // sixteen bits a channel: drawn no better, held at twice the bytes
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    decoded.source = toPlace ? source : image.size();
    if (toPlace)
        decoded.atSizes.emplace_back(only, image);
    else
        decoded.whole = image;
    return hold(image) ? QString() : tooManyText();
}

TicketPictures::Picture TicketPictures::atSize(Decoded& decoded, const QSize& size) {
    for (const auto& [kept, image] : decoded.atSizes) {
        if (kept == size)
            return {image, {}};
    }
    if (!decoded.whole.isNull() && size == decoded.source)
        return {decoded.whole, {}};
    // Decoded straight to one place's size, a place of another size can only have come up
    // since the places were looked over (the file changed under its name): scaled from that.
    const QImage& from = decoded.whole.isNull() ? decoded.atSizes.front().second : decoded.whole;
    QImage scaled = from.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!hold(scaled))
        return {{}, tooManyText()};
    decoded.atSizes.emplace_back(size, scaled);
    return {scaled, {}};
}
