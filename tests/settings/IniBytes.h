#pragma once

// The settings file's bytes spelled out field by field, as a reader of the layout would write
// them by hand: little-endian, check boxes 1/0, option buttons -1/0, texts as a 16-bit count.
#include <QByteArray>
#include <QtEndian>

#include <cstdint>

struct IniBytes {
    QByteArray data;

    IniBytes& i16(int16_t value) {
        const int16_t stored = qToLittleEndian(value);
        data.append(reinterpret_cast<const char*>(&stored), 2);
        return *this;
    }
    IniBytes& i32(int32_t value) {
        const int32_t stored = qToLittleEndian(value);
        data.append(reinterpret_cast<const char*>(&stored), 4);
        return *this;
    }
    IniBytes& text(const QByteArray& cp932 = {}) {
        i16(int16_t(cp932.size()));
        data.append(cp932);
        return *this;
    }
};

// The file of a program that has never been changed: every setting at its first-start value,
// the fixed date `date`, both windows at the given places (twips).
inline QByteArray defaultIniFile(const QByteArray& date, int32_t panelLeft, int32_t panelTop,
                                 int32_t boardLeft = 0, int32_t boardTop = 0) {
    IniBytes b;
    b.text().text();                                                  // data folders
    b.i16(1).i32(0xFFFFFF).i32(0xC0FFC0).i32(0x80C0FF).i16(0).i16(0); // ticket numbers
    b.i16(-1).i16(0).i16(-1).i16(0).i16(-1).i16(0).i16(-1).i16(0);    // panel pictures
    b.text().text().text();
    b.i32(0x808080).i32(0x969696).i32(0x72D2F8); // cell colours
    for (int i = 0; i < 10; ++i)                 // information numbers
        b.i16(0);
    b.i32(0x808080).i32(0x00FFFF).i16(-1).i16(0);                                     // strip
    b.text().text().i16(-1).i16(0).i16(0).i16(-1).text().i16(0).text().text().text(); // stepping
    b.i16(-1).i16(0).i16(-1).i16(0).text().text().text().text();       // before an announcement
    b.i16(0).text().i16(-1).i16(0).i16(0).text(date);                  // ticket preview
    b.i16(0).i32(1).i32(0).i16(0).i16(0).i32(panelLeft).i32(panelTop); // panel
    b.i32(boardLeft).i32(boardTop);
    for (int i = 0; i < 17; ++i) // custom colours
        b.i32(0);
    b.i16(40);
    for (int i = 0; i < 40 * 3; ++i) // cell digit settings
        b.i16(0);
    return b.data;
}
