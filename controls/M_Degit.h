#pragma once

#include <QImage>
#include <QVariant>
#include <QWidget>

#include "DegitGlyphCache.h"

#include <cstdint>

class Companion;

// A row of segment digits, the lamp digits of a fare display. Every position shows its unlit
// segments ("8" in BaseForeColor); the value is drawn over them in DegitForeColor, right-aligned.
// The picture changes only when a property that draws changes. Its pixels are kept between paints,
// one copy for all the cells that show the same picture.
class M_Degit : public QWidget {
    Q_OBJECT
public:
    // The properties in the order in which they are stored, with their stored names.
    struct Stored {
        uint32_t BaseForeColor = 0x00969696;
        uint32_t DegitForeColor = 0x0072D2F8;
        int16_t FillZero = 0;
        int16_t ZeroMode = 0;
        int16_t Shift = 0;
        int16_t Keta = 4;
        int16_t DegitSize = 0;
        int16_t DegitStyle = 0;
        QVariant Value = 0;
        bool UserSet = true;
        uint32_t BackColor = 0x00808080;
    };

    explicit M_Degit(Companion& companion, QWidget* parent = nullptr);
    ~M_Degit() override;

    uint32_t BaseForeColor() const { return props_.BaseForeColor; }
    void setBaseForeColor(uint32_t color);
    uint32_t DegitForeColor() const { return props_.DegitForeColor; }
    void setDegitForeColor(uint32_t color);
    int16_t FillZero() const { return props_.FillZero; }
    void setFillZero(int16_t digits);
    int16_t ZeroMode() const { return props_.ZeroMode; }
    void setZeroMode(int16_t mode);
    int16_t Shift() const { return props_.Shift; }
    void setShift(int16_t positions);
    int16_t Keta() const { return props_.Keta; }
    void setKeta(int16_t positions);
    int16_t DegitSize() const { return props_.DegitSize; }
    void setDegitSize(int16_t size);
    int16_t DegitStyle() const { return props_.DegitStyle; }
    void setDegitStyle(int16_t style);
    // A number (int or double) or a text.
    QVariant Value() const { return props_.Value; }
    void setValue(const QVariant& value);
    bool UserSet() const { return props_.UserSet; }
    void setUserSet(bool allowed);
    uint32_t BackColor() const { return props_.BackColor; }
    void setBackColor(uint32_t color);

    WId hwnd() const;

    // Opens the companion's cell-settings dialog; returns its result (1 = confirmed).
    int32_t ShowSetDlg();
    // True: every position shows a lit "8" (lamp test). False: blank (unlit segments only).
    void ResetDegit(bool allLit);

    // Stored properties: `restore` assigns the fields directly, with no checks and no drawing.
    Stored stored() const { return props_; }
    void restore(const Stored& stored);
    // True once any property setter has run since creation or the last restore.
    bool isChanged() const { return changed_; }

    // Rendering variant fixed at creation: extra pixels after every character, and bold digits.
    int charExtra() const { return charExtra_; }
    bool digitBold() const { return digitBold_; }

    // The picture the cell shows (device pixels; its devicePixelRatio is the widget's).
    const QImage& surface() const;

    // Position width and cell height in pixels for a DegitSize (size 0 for any other value).
    static QSize positionSize(int degitSize);

    // The drawing scale of a board shown larger: the cell takes scale times its own size and
    // its glyphs are drawn from their outlines at that size. Stored values do not change.
    qreal viewScale() const { return viewScale_; }
    void setViewScale(qreal scale);
    // The cell's size at scale 1.
    QSize boardSize() const;

    // What a picture is drawn from, as it was then: the properties may have changed since without
    // drawing. Equal pictures have equal pixels.
    struct Picture {
        QSize deviceSize;
        qreal dpr = 1;
        bool drawn = false; // otherwise only `back`
        QString text;
        DegitGlyphCache::Look look;
        QRgb back = 0;
        QRgb unlit = 0;
        QRgb lit = 0;
        int boardWidth = 0;
        int basePositions = 0;
        bool operator==(const Picture&) const = default;
    };

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Asks for the picture to be drawn again from the properties. It is drawn when it is next
    // needed (painted, read, or before a property that draws nothing changes, so that it shows
    // the property as it was): a start sets many properties of every cell, and only the picture
    // after the last of them is ever seen.
    void DrawDegit();
    void drawPending();
    void Resize();
    // Makes the picture from the properties (the nine drawing steps), without scheduling a paint.
    void render();
    // A picture of only BackColor at the widget's size.
    void showBlank();
    // Shows `next`: the pixels of a cell that shows it already, or drawn.
    void showPicture(Picture next);
    // Gives the pixels' share back, so that a copy no other cell holds goes.
    void letPixelsGo();
    const QImage& picture() const;
    void drawPicture(QImage& target);

    void markChanged() { changed_ = true; }
    void resizeForBoard(QSize board);
    // The widget's size in device pixels at the pixel ratio `dpr`.
    QSize deviceSize(qreal dpr) const;
    // A resize keeps the picture as it stands at the top-left, the rest in BackColor.
    void keepPictureResized();
    DegitGlyphCache::Look glyphLook(qreal dpr) const;

    Companion& companion_;
    Stored props_;
    bool changed_ = false;
    int charExtra_ = 0;
    bool digitBold_ = true;
    qreal viewScale_ = 1;
    Picture picture_;
    QImage pixels_; // shared with the cells that show the same picture
    // Pixels of the cell's own only after a resize that nothing has drawn again yet: what the
    // properties tell no longer makes that picture.
    QImage resized_;
    bool drawingPending_ = false;
    DegitGlyphCache glyphs_;
};

size_t qHash(const M_Degit::Picture& picture, size_t seed = 0);
