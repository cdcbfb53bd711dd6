/*
 * Turns an IniRecords into the settings file's bytes and back, lists its values as text and finds
 * a value that its control could not hold. forEachField hands the fields, in file order, to a
 * walker object; Writer, Reader, ValueCheck and Dumper differ only in what they do with a field.
 * encode, rejectedValue and dump send their walker over a copy of the records and take the result
 * from its public member, while decode lets Reader fill fresh records. Reading does not judge
 * values: a caller that minds them has to pass the decoded records to rejectedValue.
 */
#include "IniFormat.h"

#include "Cp932.h"
#include "Cp932Characters.h"

#include <QtEndian>

namespace IniFormat {

namespace {

// What a field's control accepts.
struct Range {
    int32_t lowest;
    int32_t highest;
    bool isColor = false; // shown as 0x00BBGGRR
    // Both ends belong to the range: {-1, 39} holds 39 and refuses 40.
    bool holds(int32_t value) const { return value >= lowest && value <= highest; }
};

// A 16-bit field with this range is never rejected. Option buttons use it because any non-zero
// value counts as selected.
constexpr Range AnyInt16{-32768, 32767};
constexpr Range AnyInt32{INT32_MIN, INT32_MAX};
// Rejects nothing either; the flag only makes Dumper print the value in hexadecimal.
constexpr Range Color{INT32_MIN, INT32_MAX, true};
constexpr Range CheckBox{0, 1};
// A list index counts from zero and -1 means no selection, so 40 cells end at 39 and 150 columns
// at 149.
constexpr Range CellList{-1, 39};
constexpr Range ColumnList{-1, 149};

// listOf(12) accepts -1 to 11.
Range listOf(int entries) {
    return {-1, entries - 1};
}

// Gives "CustColors[3]" for index 3. Walkers that ignore names still get this string built for
// them.
QString indexed(const char* name, int index) {
    return QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(index);
}

// Every field of the file once, in the file's order, with its setting name and what its control
// accepts. The writer, the reader, the value check and the dump all walk this one list.
template <class Fields> void forEachField(Fields& f, IniRecords& r) {
    // The order and the width of these calls are the file format. Moving, adding or dropping one
    // shifts every later field, so existing files would be misread. A change in size must also
    // reach EmptyTextsSize: 444 bytes of numbers and 17 two-byte text counts make its 478.
    f.text("FareDataFolder", r.dataFolder.FareDataFolder);
    f.text("TapeDataFolder", r.dataFolder.TapeDataFolder);

    PanelInfo& p = r.panel;
    f.i16("AutoTicketNumbers", p.AutoTicketNumbers, CheckBox);
    f.i32("TicketNumberColorOff", p.TicketNumberColorOff, Color);
    f.i32("TicketNumberColorOn1", p.TicketNumberColorOn1, Color);
    f.i32("TicketNumberColorOn2", p.TicketNumberColorOn2, Color);
    f.i16("TicketNumberScheme", p.TicketNumberScheme, listOf(12));
    f.i16("TicketNumberLeadingZero", p.TicketNumberLeadingZero, CheckBox);
    f.i16("PanelAutomatic", p.PanelAutomatic, AnyInt16);
    f.i16("PanelIndividual", p.PanelIndividual, AnyInt16);
    f.i16("PanelOffBuiltIn", p.PanelOffBuiltIn, AnyInt16);
    f.i16("PanelOffUser", p.PanelOffUser, AnyInt16);
    f.i16("PanelOn1BuiltIn", p.PanelOn1BuiltIn, AnyInt16);
    f.i16("PanelOn1User", p.PanelOn1User, AnyInt16);
    f.i16("PanelOn2BuiltIn", p.PanelOn2BuiltIn, AnyInt16);
    f.i16("PanelOn2User", p.PanelOn2User, AnyInt16);
    f.text("PanelOffPicture", p.PanelOffPicture);
    f.text("PanelOn1Picture", p.PanelOn1Picture);
    f.text("PanelOn2Picture", p.PanelOn2Picture);

    DegitInfo& d = r.degit;
    f.i32("CellBackColor", d.CellBackColor, Color);
    f.i32("CellUnlitColor", d.CellUnlitColor, Color);
    f.i32("CellLitColor", d.CellLitColor, Color);
    f.i16("ShowStopOrder", d.ShowStopOrder, CheckBox);
    f.i16("StopOrderCell", d.StopOrderCell, CellList);
    f.i16("StopOrderFromZero", d.StopOrderFromZero, CheckBox);
    f.i16("ShowTicketNumber", d.ShowTicketNumber, CheckBox);
    f.i16("TicketNumberCell", d.TicketNumberCell, CellList);
    f.i16("ShowRouteNumber", d.ShowRouteNumber, CheckBox);
    f.i16("RouteNumberCell", d.RouteNumberCell, CellList);
    f.i16("ShowDataColumn", d.ShowDataColumn, CheckBox);
    f.i16("DataColumn", d.DataColumn, ColumnList);
    f.i16("DataColumnCell", d.DataColumnCell, CellList);

    ChimeiInfo& c = r.chimei;
    f.i32("StripBackColor", c.StripBackColor, Color);
    f.i32("StripForeColor", c.StripForeColor, Color);
    f.i16("StripFontMode", c.StripFontMode, listOf(5));
    f.i16("StripBold", c.StripBold, CheckBox);

    SoundInfo& s = r.sound;
    f.text("RouteSetSound", s.RouteSetSound);
    f.text("ResetSound", s.ResetSound);
    f.i16("StepSoundAlways", s.StepSoundAlways, AnyInt16);
    f.i16("StepSoundByColumn", s.StepSoundByColumn, AnyInt16);
    f.i16("StepSoundSync", s.StepSoundSync, AnyInt16);
    f.i16("StepSoundAsync", s.StepSoundAsync, AnyInt16);
    f.text("StepSound", s.StepSound);
    f.i16("StepSoundColumn", s.StepSoundColumn, ColumnList);
    f.text("StepSound1", s.StepSound1);
    f.text("StepSound2", s.StepSound2);
    f.text("StepSound3", s.StepSound3);
    f.i16("PreAnnounceAlways", s.PreAnnounceAlways, AnyInt16);
    f.i16("PreAnnounceByFlag", s.PreAnnounceByFlag, AnyInt16);
    f.i16("PreAnnounceSync", s.PreAnnounceSync, AnyInt16);
    f.i16("PreAnnounceAsync", s.PreAnnounceAsync, AnyInt16);
    f.text("PreAnnounceSound", s.PreAnnounceSound);
    f.text("PreAnnounceSound1", s.PreAnnounceSound1);
    f.text("PreAnnounceSound2", s.PreAnnounceSound2);
    f.text("PreAnnounceSound3", s.PreAnnounceSound3);

    SeirikenPrevInfo& t = r.seirikenPrev;
    f.i16("UseTicketPreview", t.UseTicketPreview, CheckBox);
    f.text("TicketPluginFile", t.TicketPluginFile);
    for (int mode = 0; mode < 3; ++mode)
        f.i16(indexed("TicketDateMode", mode), t.TicketDateMode[size_t(mode)], AnyInt16);
    f.text("TicketFixedDate", t.TicketFixedDate);

    CtrlDataInfo& k = r.ctrlData;
    // No -1 here, unlike the lists: one of the two modes has to be set.
    f.i16("EntryMode", k.EntryMode, Range{0, 1});
    f.i32("ScrollSpeed", k.ScrollSpeed, Range{1, 2000});
    f.i32("ScrollInterval", k.ScrollInterval, Range{0, 3000});
    f.i16("LateNightFare", k.LateNightFare, CheckBox);
    f.i16("PreviewOpen", k.PreviewOpen, CheckBox);
    f.i32("PanelLeft", k.PanelLeft, AnyInt32);
    f.i32("PanelTop", k.PanelTop, AnyInt32);

    f.i32("BoardLeft", r.form.BoardLeft, AnyInt32);
    f.i32("BoardTop", r.form.BoardTop, AnyInt32);

    for (int i = 0; i < int(r.CustColors.size()); ++i)
        f.i32(indexed("CustColors", i), r.CustColors[size_t(i)], Color);

    // The count does not steer the loop below. A file that says 12 is still read for CellCount
    // entries, and it ends too early if they are not there.
    f.i16("EntryCount", r.EntryCount, AnyInt16);
    for (int cell = 1; cell <= IniRecords::CellCount; ++cell) {
        DegitCellInfo& e = r.DegitCell[size_t(cell)];
        const QString name = indexed("DegitCell", cell);
        // Three 16-bit values for each of 40 cells, 240 bytes in all, named like
        // "DegitCell[7].Shift". Entry 0 of the array is never visited, so it is neither written
        // nor read.
        f.i16(name + QStringLiteral(".Shift"), e.Shift, AnyInt16);
        f.i16(name + QStringLiteral(".ZeroMode"), e.ZeroMode, AnyInt16);
        f.i16(name + QStringLiteral(".FillZero"), e.FillZero, AnyInt16);
    }
}

// The argument's type decides how many bytes go out: an int16_t of -1 becomes FF FF, an int32_t of
// 0x0072D2F8 becomes F8 D2 72 00. Changing a field's type therefore changes the file.
template <class T> void appendLittleEndian(QByteArray& out, T value) {
    const T stored = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&stored), sizeof stored);
}

// Names and ranges are ignored: a value outside its control's range is written as it stands.
class Writer {
public:
    template <class Name> void i16(const Name&, int16_t value, Range) {
        appendLittleEndian(out, value);
    }
    template <class Name> void i32(const Name&, int32_t value, Range) {
        appendLittleEndian(out, value);
    }
    template <class Name> void text(const Name&, const QString& value) {
        const QByteArray bytes = textBytes(value);
        // The cast loses nothing, because textBytes returns at most MaxTextBytes, which is below
        // 65536.
        appendLittleEndian(out, uint16_t(bytes.size()));
        out.append(bytes);
    }

    QByteArray out;
};

// Reads the fields in order; once the file runs out every later field is left as it is.
class Reader {
public:
    // Only a view is kept, so the file's bytes must outlive the reader.
    explicit Reader(QByteArrayView file) : file_(file) {}

    template <class Name> void i16(const Name&, int16_t& value, Range) { read(value); }
    template <class Name> void i32(const Name&, int32_t& value, Range) { read(value); }
    template <class Name> void text(const Name&, QString& value) {
        uint16_t count = 0;
        // A count that points past the end marks the file incomplete and leaves the text
        // unchanged. An empty text has count 0 and passes.
        if (!read(count) || !has(count))
            return;
        value = Cp932::toUnicode(file_.sliced(position_, count).toByteArray());
        position_ += count;
    }

    bool complete() const { return complete_; }

private:
    bool has(qsizetype bytes) {
        // position_ never goes beyond the size, so the difference is not negative. complete_ is
        // never set back to true: after one failure a later, smaller field that would still fit is
        // refused too, instead of being filled from the wrong place.
        if (file_.size() - position_ < bytes)
            complete_ = false;
        return complete_;
    }
    template <class T> bool read(T& value) {
        if (!has(qsizetype(sizeof(T))))
            return false;
        // Texts may have an odd length, so a number can start at any address; qFromLittleEndian
        // reads from unaligned memory, which a plain pointer cast must not do.
        value = qFromLittleEndian<T>(file_.data() + position_);
        position_ += qsizetype(sizeof(T));
        return true;
    }

    QByteArrayView file_;
    qsizetype position_ = 0;
    bool complete_ = true;
};

class ValueCheck {
public:
    template <class Name> void i16(const Name& name, int16_t value, Range range) {
        check(name, value, range);
    }
    template <class Name> void i32(const Name& name, int32_t value, Range range) {
        check(name, value, range);
    }
    template <class Name> void text(const Name&, const QString&) {}

    QString rejected;

private:
    template <class Name> void check(const Name& name, int32_t value, Range range) {
        // Only the first misfit is kept; later ones do not overwrite it. A check box holding -1
        // gives, for example, "StripBold=-1".
        if (rejected.isEmpty() && !range.holds(value))
            rejected = QStringLiteral("%1=%2").arg(name).arg(value);
    }
};

class Dumper {
public:
    template <class Name> void i16(const Name& name, int16_t value, Range) {
        lines << QStringLiteral("%1=%2").arg(name).arg(value);
    }
    template <class Name> void i32(const Name& name, int32_t value, Range range) {
        // The unsigned cast keeps a negative value at eight digits: 0x00C0FFC0 prints as
        // 0x00c0ffc0, and -1 as 0xffffffff.
        if (range.isColor)
            lines << QStringLiteral("%1=0x%2").arg(name).arg(uint32_t(value), 8, 16,
                                                             QLatin1Char('0'));
        else
            lines << QStringLiteral("%1=%2").arg(name).arg(value);
    }
    template <class Name> void text(const Name& name, const QString& value) {
        // Both strings go in with a single arg call, so a "%1" or "%2" inside a path stays text
        // and is not replaced.
        lines << QStringLiteral("%1=%2").arg(name, value);
    }

    QStringList lines;
};

} // namespace

QByteArray textBytes(const QString& text) {
    QByteArray bytes = Cp932::fromUnicode(text);
    if (bytes.size() <= MaxTextBytes)
        return bytes;
    // The walk has to begin at the first byte, since in code page 932 a trail byte can have the
    // same value as a lead byte. With 20000 two-byte characters, whole reaches 32766; the next
    // step would make 32768, over the limit, so 32766 bytes remain and no character is split.
    qsizetype whole = 0;
    while (whole < bytes.size()) {
        const qsizetype next = whole + (Cp932Characters::isLeadByte(uint8_t(bytes[whole])) ? 2 : 1);
        if (next > MaxTextBytes)
            break;
        whole = next;
    }
    bytes.truncate(whole);
    return bytes;
}

// Walks the fields of a copy, for the walkers that only look.
template <class Fields> Fields walk(const IniRecords& records, Fields fields) {
    // forEachField takes its records by non-const reference because Reader writes through it; the
    // copy lets const records use the same list.
    IniRecords copy = records;
    forEachField(fields, copy);
    return fields;
}

QByteArray encode(const IniRecords& records) {
    return walk(records, Writer()).out;
}

std::optional<IniRecords> decode(QByteArrayView file) {
    IniRecords records;
    Reader reader(file);
    forEachField(reader, records);
    // Records filled halfway are dropped, so a caller never sees file values mixed with defaults.
    // An empty file ends here as well.
    if (!reader.complete())
        return std::nullopt;
    return records;
}

QString rejectedValue(const IniRecords& records) {
    return walk(records, ValueCheck()).rejected;
}

QStringList dump(const IniRecords& records) {
    return walk(records, Dumper()).lines;
}

} // namespace IniFormat
