#pragma once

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

    explicit ChimeiCtl_B(QWidget* parent = nullptr);

    uint32_t BackColor() const { return props_.BackColor; }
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

    // Shows a name; the empty text clears the strip. Returns at once.
    void SetChimei(const QString& name);
    // The name shown now.
    const QString& chimei() const { return chimei_; }
    void Refresh() { update(); }

    Stored stored() const { return props_; }
    void restore(const Stored& stored);
    bool isChanged() const { return changed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void markChanged() { changed_ = true; }

    Stored props_;
    QString chimei_;
    bool changed_ = false;
};
