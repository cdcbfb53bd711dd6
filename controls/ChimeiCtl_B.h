#pragma once

#include "ChimeiFrame.h"
#include "ChimeiLayout.h"
#include "ChimeiNameSurface.h"
#include "ChimeiScroller.h"
#include "DotMatrixCell.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <cstdint>

// The stop-name strip: shows a stop name top to bottom in dot-matrix characters, scrolling names
// of seven characters or more. The panel sets its scroll pace, the options its colours and font.
class ChimeiCtl_B : public QWidget {
    Q_OBJECT
public:
    // The properties in the order in which they are stored.
    struct Stored {
        uint32_t BackColor = 0x00808080;
        uint32_t ForeColor = 0x0000BEFF;
        int16_t Speed = 5;
        int32_t ScrollStartWait = 1500;
        int16_t Mode = 2;
        int16_t Appearance = 1;
        int16_t FontMode = 0;
        bool FontBold = false;
    };

    // The colours of a strip newly placed in a window, before any stored value is restored.
    static constexpr uint32_t NewBackColor = 0x00404040;
    static constexpr uint32_t NewForeColor = 0x0080C0FF;
    static constexpr int FrameWidth = 36;
    static constexpr int FrameHeight = ChimeiLayout::StandingHeight;
    // Every cell is 16 dots at a pitch of 2 pixels, its cells 32 pixels apart when scrolling.
    static constexpr int CellPitch = ChimeiLayout::CellPitch;
    static constexpr int LongestStandingName = ChimeiLayout::LongestStandingName;

    explicit ChimeiCtl_B(QWidget* parent = nullptr);

    uint32_t BackColor() const { return surface_.backColor(); }
    void setBackColor(uint32_t color);
    uint32_t ForeColor() const { return props_.ForeColor; }
    void setForeColor(uint32_t color);
    int16_t Speed() const { return props_.Speed; }
    void setSpeed(int16_t speed);
    int32_t ScrollStartWait() const { return props_.ScrollStartWait; }
    void setScrollStartWait(int32_t ms);
    int16_t Mode() const { return props_.Mode; }
    void setMode(int16_t mode);
    int16_t Appearance() const { return props_.Appearance; }
    void setAppearance(int16_t appearance);
    int16_t FontMode() const { return props_.FontMode; }
    void setFontMode(int16_t mode);
    bool FontBold() const { return props_.FontBold; }
    void setFontBold(bool bold);

    // Shows a name; the empty text clears the strip. Returns at once: a long name scrolls from
    // timers until the next name is set. Takes time in proportion to the name's length.
    void SetChimei(const QString& name);
    // The name shown now.
    const QString& chimei() const { return chimei_; }
    // Repaints the name surface.
    void Refresh();

    // The drawing scale of a board shown larger: the strip takes scale times its own size and
    // its dots are drawn on the scaled pitch. The scroll keeps its pace in the strip's own
    // pixels, and stored values do not change.
    qreal viewScale() const { return frame_->viewScale(); }
    void setViewScale(qreal scale);
    // Round lamps instead of square dots.
    bool roundDots() const { return frame_->roundDots(); }
    void setRoundDots(bool round) { frame_->setRoundDots(round); }

    // Renders one cell, a code-page-932 piece of one full-width or two half-width characters,
    // with its top-left dot at (x, y) of the name surface.
    void DrawDot16(int32_t x, int32_t y, const QByteArray& piece);

    Stored stored() const;
    // Takes stored values: the colours go to the surfaces, Appearance to the frame; draws nothing.
    void restore(const Stored& stored);
    bool isChanged() const { return changed_; }

    // The strip's parts, for those who check what it shows.
    const ChimeiNameSurface& nameSurface() const { return surface_; }
    const ChimeiFrame& frame() const { return *frame_; }
    const ChimeiScroller& scroller() const { return *scroller_; }
    // The cells of the name shown, as they are drawn; empty once BackColor has cleared them.
    const ChimeiLayout& layout() const { return shown_; }
    const QImage& scratch() const { return cell_.scratch(); }

signals:
    // The name surface moved in the frame (a scroll step): views of the strip elsewhere follow.
    void surfaceMoved();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What a cell is drawn with. The name's cells keep the look of the moment it was set, also
    // those that scroll into view later.
    struct CellStyle {
        int16_t fontMode = 0;
        bool bold = false;
        QRgb dot = 0;
    };
    CellStyle currentStyle() const;
    void drawCell(int32_t x, int32_t y, const QByteArray& piece, const CellStyle& style);
    void drawHeldCells();
    void holdRowsInView();

    void markChanged() { changed_ = true; }
    void moveSurface(int top);
    ChimeiScroller::Hooks scrollHooks();
    double screenFrameRate() const;

    Stored props_;
    ChimeiNameSurface surface_;
    ChimeiFrame* frame_;
    DotMatrixCell cell_;
    ChimeiScroller* scroller_;
    QString chimei_;
    ChimeiLayout shown_;
    CellStyle shownStyle_;
    bool changed_ = false;
};
