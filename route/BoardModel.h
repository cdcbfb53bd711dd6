#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>

// What the fare board shows: the forty cells' values and looks, the ticket-number labels, the
// strip's name, the backlight and its panel picture. The route logic writes it; the board window
// (and any other view) draws from it and follows its signals.
class BoardModel : public QObject {
    Q_OBJECT
public:
    static constexpr int CellCount = 40;

    // A cell shows nothing, every segment lit (the lamp test), or a value.
    enum class CellLook { Blank, AllLit, Value };
    // A value is a number, or a text shown as it is (zeros kept).
    struct Cell {
        CellLook look = CellLook::Blank;
        bool isText = false;
        int32_t number = 0;
        QString text;
        // The value as the cell control takes it; null unless the look is Value.
        QVariant value() const;
        bool operator==(const Cell&) const = default;
    };

    explicit BoardModel(QObject* parent = nullptr) : QObject(parent) {}

    // Cells 1..40; any other index is ignored by the setters and reads as blank.
    const Cell& cell(int index) const;
    void setCellNumber(int index, int32_t number);
    void setCellText(int index, const QString& text);
    void setCellLook(int index, CellLook look);
    // Every cell to one look (Blank or AllLit).
    void setAllCells(CellLook look);

    // While one lives, cell changes are gathered and told once, when the last one ends: a stop
    // shown changes forty cells at once.
    class CellBatch {
    public:
        explicit CellBatch(BoardModel& model) : model_(model) { ++model_.batchDepth_; }
        ~CellBatch() { model_.endBatch(); }
        CellBatch(const CellBatch&) = delete;
        CellBatch& operator=(const CellBatch&) = delete;

    private:
        BoardModel& model_;
    };
    // Bit k of a cell mask stands for cell k.
    static constexpr quint64 cellBit(int index) { return quint64(1) << index; }

    // Ticket-number labels 1..40; label 1 shows a word in place of a number under some schemes.
    QString labelText(int index) const;
    void setLabelText(int index, const QString& text);
    // Label 1's font: the board's own label font until a numbering scheme is written, then the
    // digits' or the words' family at its own size.
    enum class FirstLabelFont { Board, Digits, Word };
    FirstLabelFont firstLabelFont() const { return firstLabelFont_; }
    void setFirstLabelFont(FirstLabelFont font);
    bool labelsVisible() const { return labelsVisible_; }
    void setLabelsVisible(bool visible);
    uint32_t labelColor() const { return labelColor_; } // 0x00BBGGRR
    void setLabelColor(uint32_t color);

    // The stop-name strip. Every showing is told, the same name again too: a name shown anew
    // starts its scroll from the beginning.
    QString stripName() const { return stripName_; }
    void showStripName(const QString& name);

    // The backlight OFF (0), ON1 (1) or ON2 (2).
    int backlight() const { return backlight_; }
    void setBacklight(int index);
    // The panel picture: one of the board's own three (builtInPicture() 0..2), or a user's
    // picture (builtInPicture() -1).
    int builtInPicture() const { return builtInPicture_; }
    const QImage& userPicture() const { return userPicture_; }
    void setBuiltInPicture(int index);
    void setUserPicture(const QImage& picture);

signals:
    // The cells whose value or look changed, as a mask of cellBit()s.
    void cellsChanged(quint64 cells);
    void labelChanged(int index);
    // Label 1's font, the labels' visibility or colour.
    void labelsLookChanged();
    void stripNameShown(const QString& name);
    void backlightChanged(int index);
    void pictureChanged();

private:
    static bool isCell(int index) { return index >= 1 && index <= CellCount; }
    void setCell(int index, const Cell& cell);
    void cellChanged(int index);
    void endBatch();

    std::array<Cell, CellCount + 1> cells_{};
    int batchDepth_ = 0;
    quint64 pendingCells_ = 0;
    std::array<QString, CellCount + 1> labels_{};
    FirstLabelFont firstLabelFont_ = FirstLabelFont::Board;
    bool labelsVisible_ = true;
    uint32_t labelColor_ = 0x00FFFFFF;
    QString stripName_;
    int backlight_ = 0;
    int builtInPicture_ = 0;
    QImage userPicture_;
};
