/*
 * Loads a picture and turns a failure into an error number, for which a separate function gives
 * the message text. Opening, recognising the format and decoding follow in that order, and the
 * first step that fails decides the number. An image is returned only together with number 0.
 */
#include "PanelPictureFile.h"

#include "ErrorNumbers.h"
#include "RegularFile.h"

#include <QFile>
#include <QImageReader>

#include <cerrno>

namespace PanelPictureFile {

namespace {

using namespace ErrorNumbers;

int errorNumberForOpenFailure(const RegularFile::Opened& opened) {
    using Status = RegularFile::Opened::Status;
    switch (opened.status) {
    case Status::Opened:
        return 0;
    case Status::Missing:
    case Status::Unreachable:
        return FileNotFound; // not found by that name (or vanished since it was looked for)
    case Status::Folder:
    case Status::NotRegular:
        return FileAccessError; // a pipe or a device is no place for a picture
    case Status::Refused:
        // The status alone does not settle a refused open; the system's error code below does.
        break;
    }
    if (opened.error == EMFILE) // this process has no descriptor left
        return OutOfMemory;
    return FileAccessError; // permissions and any other refusal to open
}

int errorNumberForReadFailure(QImageReader::ImageReaderError error) {
    switch (error) {
    case QImageReader::FileNotFoundError:
        return FileNotFound;
    case QImageReader::DeviceError:
        return DeviceIoError;
    default:
        return InvalidPicture;
    }
}

bool isPanelPictureFormat(const QByteArray& format) {
    return format == "bmp" || format == "gif" || format == "jpeg" || format == "jpg";
}

} // namespace

Loaded load(const QString& path) {
    QFile file;
    if (const RegularFile::Opened opened = RegularFile::open(path, file); !opened.isOpen())
        return {{}, errorNumberForOpenFailure(opened)};
    QImageReader reader(&file);
    // Without this the reader would also go by the file name's suffix, and a picture with a wrong
    // one could be refused.
    reader.setDecideFormatFromContent(true);
    // The format is empty when the content is not recognised, so such a file ends here too, before
    // any decoding.
    if (!isPanelPictureFormat(reader.format()))
        return {{}, InvalidPicture};
    QImage image = reader.read();
    if (image.isNull())
        return {{}, errorNumberForReadFailure(reader.error())};
    return {image, 0};
}

QString errorMessage(int errorNumber) {
    QString appended;
    // Different failures share a text: a missing file (53) and a folder in its place (75) differ
    // only in the number shown.
    switch (errorNumber) {
    case 7:
    case 28:
    case 51:
        appended = QStringLiteral("　内部的なエラーです。みなも工房へ報告してください。エラー場所："
                                  "frmCtl.Option4_Click()");
        break;
    case 53:
    case 75:
    case 76:
        appended = QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
        break;
    case 57:
    case 68:
        appended = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
        break;
    case 481:
        appended = QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        break;
    default:
        break;
    }
    return QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(errorNumber) +
           appended;
}

} // namespace PanelPictureFile
