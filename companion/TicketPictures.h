#pragma once

#include "RegularFile.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <map>
#include <utility>
#include <vector>

// The pictures of one ticket plug-in while it is read. A plug-in may name one file in many
// places: each file is read and decoded once, each picture is kept at the size of its place (a
// ticket is drawn at its own size, so nothing finer is ever shown), and all that is held at once
// stays within a bound, whatever the file asks for.
class TicketPictures {
public:
    // One picture file's bytes at most: an uncompressed 2000 x 2000 BMP is 16 MB.
    static constexpr qint64 MaxFileBytes = qint64(32) << 20;
    // The largest picture a plug-in may name, in either direction.
    static constexpr int MaxSide = 2000;
    // Every picture held while a plug-in is read (the decoded files and the pictures at the
    // sizes of their places, each counted once): four pictures of the largest ticket, 64 MB
    // at four bytes a pixel.
    static constexpr qint64 MaxPixels = qint64(4) * MaxSide * MaxSide;

    // A place a `[picture]` names `file` for, known before the pictures are read, so that a
    // file drawn at one size only is decoded straight to that size.
    struct Use {
        QString file;
        QSize place;
    };

    // Pictures are looked up in `folder` and must lie within it once links are resolved.
    TicketPictures(const QString& folder, const std::vector<Use>& uses);

    struct Picture {
        QImage image;  // null when the picture cannot be had
        QString error; // why not, in the words the plug-in's findings use
    };
    // The picture `file` as it is drawn into a place of size `place`.
    Picture take(const QString& file, const QSize& place);

    // How many times a picture file has been decoded.
    int decodes() const { return decodes_; }

    // Why a file was not read: the plug-in file itself when `picture` is empty, else the
    // picture of that name.
    static QString notReadText(const RegularFile::Read& read, const QString& picture = {});

private:
    struct Decoded {
        QSize source; // the file's own size
        QImage whole; // at that size; null when decoded to one place
        std::vector<std::pair<QSize, QImage>> atSizes; // the pictures kept, by size
    };

    QString canonicalPath(const QString& file) const;
    QString lookUpProblem(const QString& file) const;
    // The one size a file is drawn at, when every place naming it has that size.
    QSize onlySize(const QString& path) const;
    // Fills `decoded`; the error text when the file cannot be had.
    QString decode(const QString& path, const QString& file, Decoded& decoded);
    Picture atSize(Decoded& decoded, const QSize& size);
    // Counts the image among those held; false when they pass the bound.
    bool hold(const QImage& image);

    QString folder_;
    QString root_; // the folder, links resolved
    std::map<QString, std::vector<QSize>> sizesByPath_;
    std::map<QString, Decoded> decoded_;
    qint64 heldPixels_ = 0;
    int decodes_ = 0;
};
