/*
 * Turns the bytes of a ticket plug-in into a TicketPlugin, or into a PluginError that names the
 * line at fault. The bytes are decoded to text, cut into sections of key and value entries, and
 * each section is handed to the reader for its kind, which checks every entry before an item is
 * made. A checker that finds a problem throws through fail(), so the readers carry no error
 * returns, and parse() turns the exception into its result. Texts with {fields} are parsed once
 * into pieces while the file is read, and filled in later from the TicketFields of a stop. The
 * [plugin] section has to come first, and the sizes of all picture places are gathered before the
 * first picture is decoded.
 */
#include "TicketPlugin.h"

#include "Cp932.h"
#include "RegularFile.h"
#include "TicketDrawing.h"
#include "TicketPictures.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <map>
#include <optional>
#include <set>

// ---- Templates ----------------------------------------------------------------------------

namespace {

// `numeric` marks the fields that may carry a digit count, as {route:3}. It does not say what a
// barcode may contain: date and time are not numeric here, yet isDigitsOnly() lets them through.
struct FieldName {
    const char16_t* name;
    TicketTemplate::Field field;
    bool numeric;
};

constexpr FieldName fieldNames[] = {
    {u"stop", TicketTemplate::Field::Stop, false},
    {u"date", TicketTemplate::Field::Date, false},
    {u"time", TicketTemplate::Field::Time, false},
    {u"route", TicketTemplate::Field::Route, true},
    {u"ticket", TicketTemplate::Field::Ticket, true},
    {u"row", TicketTemplate::Field::Row, true},
    {u"company", TicketTemplate::Field::Company, false},
};

// Names match exactly, case included. The pointer leads into the constant table, so it stays
// valid; null means the name is unknown.
const FieldName* findField(QStringView name) {
    for (const FieldName& f : fieldNames) {
        if (name == QStringView(f.name))
            return &f;
    }
    return nullptr;
}

// The decimal digits of a number without its sign; a fixed count keeps the last digits, as a
// printed field of that width would.
QString numberDigits(qint64 value, int digits) {
    QString text = QString::number(value < 0 ? -value : value);
    // 0 stands for no fixed count, so the number keeps its natural length: -42 gives "42".
    if (digits == 0)
        return text;
    // With a count of 3, 12345 becomes "345" here and 7 becomes "007" below.
    if (text.size() > digits)
        return text.right(digits);
    return text.rightJustified(digits, u'0');
}

// Keeps ASCII 0 to 9 only, in their order: "00-00-0000" gives eight digits, while full-width
// digits are dropped like any other character.
QString onlyDigits(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

} // namespace

// One pass from left to right: plain characters gather in `literal`, and each field closes the
// literal before it and adds a piece of its own. "No.{ticket:4}{{x}}" becomes the text "No.", the
// ticket field with 4 digits, and the text "{x}". `error` ends up empty exactly when the text was
// accepted; on an error the template returned has no pieces.
TicketTemplate TicketTemplate::parse(const QString& text, QString& error) {
    TicketTemplate result;
    error.clear();
    QString literal;
    auto flushLiteral = [&] {
        // Empty literals are not stored, so an empty text gives a template without pieces.
        // readBarcode() relies on that to refuse an empty content.
        if (!literal.isEmpty())
            result.pieces_.push_back({literal});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A field's own closing brace is never met here, because the loop jumps past it. Any brace
        // seen at this point is plain text and has to be doubled.
        if (c == u'}') {
            if (i + 1 < text.size() && text[i + 1] == u'}') {
                literal += c;
                ++i;
                continue;
            }
            error = QStringLiteral("「}」は「}}」と書いてください");
            return {};
        }
        if (c != u'{') {
            literal += c;
            continue;
        }
        // Tested before the search for a field, so "{{route}}" is the plain text "{route}". In
        // "{{{row}}}" the first pair gives a brace, then comes the field, then the last pair gives
        // a brace: "{5}" for row 5.
        if (i + 1 < text.size() && text[i + 1] == u'{') {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0) {
            error = QStringLiteral("「{」が閉じていません");
            return {};
        }
        // For "{route:3}" at position 0 the closing brace is at 8, so this takes the 7 characters
        // "route:3", which split at the colon into the name and the count.
        const QString inside = text.mid(i + 1, close - i - 1);
        const qsizetype colon = inside.indexOf(u':');
        const QString name = colon < 0 ? inside : inside.left(colon);
        const FieldName* field = findField(name);
        if (!field) {
            error = QStringLiteral("不明な差し込み項目「{%1}」です").arg(inside);
            return {};
        }
        Piece piece{{}, true, field->field, 0};
        if (colon >= 0) {
            bool ok = false;
            const QString count = inside.mid(colon + 1);
            piece.digits = count.toInt(&ok);
            // The length test admits a single character only, which refuses "10", "03" and "+3",
            // forms that toInt() would accept. "0" falls to the lower bound, and an empty count,
            // as in "{row:}", to `ok`.
            if (!field->numeric || !ok || count.size() != 1 || piece.digits < 1) {
                error = QStringLiteral("桁数は数値の差し込み項目(route, ticket, row)に1～9で"
                                       "指定してください: 「{%1}」")
                            .arg(inside);
                return {};
            }
        }
        // The text before the field has to go in first, or the pieces would be out of order.
        flushLiteral();
        result.pieces_.push_back(piece);
        // Continues from the closing brace; the loop's own step then moves past it.
        i = close;
    }
    flushLiteral();
    return result;
}

namespace {

// The text of one field piece. `companies` is used for the company field alone, so digits() can
// pass an empty list.
QString fieldText(const TicketTemplate::Piece& piece, const TicketFields& fields,
                  const QStringList& companies) {
    using Field = TicketTemplate::Field;
    switch (piece.field) {
    case Field::Stop:
        return fields.stopName;
    case Field::Date:
        return fields.dateText;
    case Field::Time:
        return fields.timeText;
    case Field::Route:
        return numberDigits(fields.routeNumber, piece.digits);
    case Field::Ticket:
        return numberDigits(fields.ticketNumber, piece.digits);
    case Field::Row:
        return numberDigits(fields.row, piece.digits);
    case Field::Company:
        // An index outside the list, such as -1 for no company, gives an empty text instead of
        // indexing out of range.
        return fields.companyIndex >= 0 && fields.companyIndex < companies.size()
                   ? companies[fields.companyIndex]
                   : QString();
    }
    return {};
}

} // namespace

// A field's text is appended as it is and not parsed again, so braces in a stop's name are printed
// as they stand.
QString TicketTemplate::expand(const TicketFields& fields, const QStringList& companies) const {
    QString out;
    for (const Piece& piece : pieces_)
        out += piece.isField ? fieldText(piece, fields, companies) : piece.literal;
    return out;
}

// Drops everything but digits from each piece, so the separators of a date or time disappear:
// {date}{route:3} with "05-01-2024" and route 12 gives "05012024012".
QString TicketTemplate::digits(const TicketFields& fields) const {
    QString out;
    for (const Piece& piece : pieces_)
        out += onlyDigits(piece.isField ? fieldText(piece, fields, {}) : piece.literal);
    return out;
}

// Whether digits() would lose nothing but the separators of dates and times. Literals must consist
// of digits alone, so "12-" is refused, and stop and company are refused because their text is
// free. A template without pieces passes, so a caller that needs content has to test for that as
// well.
bool TicketTemplate::isDigitsOnly() const {
    for (const Piece& piece : pieces_) {
        if (piece.isField) {
            if (piece.field == Field::Stop || piece.field == Field::Company)
                return false;
        } else if (onlyDigits(piece.literal) != piece.literal) {
            return false;
        }
    }
    return true;
}

// ---- The file ------------------------------------------------------------------------------

namespace {

// `line` counts from 1 and goes along with the value, so that a check made much later can still
// name the place in the file.
struct Entry {
    QString key;
    QString value;
    int line = 0;
};

struct Section {
    QString name;
    int line = 0;
    std::vector<Entry> entries;
};

// Ends the reading of the file. Being noreturn, it lets callers go on below as if the check had
// passed, for instance dereferencing a pointer just tested for null.
[[noreturn]] void fail(int line, const QString& text) {
    throw PluginError{line, text};
}

// UTF-8 when the bytes are valid UTF-8 (a byte order mark is dropped), code page 932 otherwise,
// as files written on Windows often are.
QString decodeText(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless makes a character cut off at the end of the bytes count as an error; a decoder
    // with state would wait for the rest of it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when its result is assigned to a QString, so hasError() is meaningful
    // only after this line.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return Cp932::toUnicode(bytes.toByteArray());
}

// Gathers entries under the heading above them. Section names and keys are not judged here, only
// the form of each line. A # starts a comment only at the beginning of a line, so values such as
// #FF0000 remain whole.
std::vector<Section> splitSections(const QString& text) {
    std::vector<Section> sections;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Blank lines and comments are counted too, so the number agrees with what an editor
        // shows.
        const int lineNumber = int(i + 1);
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']'))
                fail(lineNumber, QStringLiteral("「[」で始まる行は「]」で閉じてください"));
            sections.push_back({trimmed.mid(1, trimmed.size() - 2).trimmed(), lineNumber, {}});
            continue;
        }
        const qsizetype equals = trimmed.indexOf(u'=');
        // 0 means that nothing stands before the equals sign, which is refused just as a missing
        // sign is.
        if (equals <= 0)
            fail(lineNumber, QStringLiteral("「項目 = 値」の形ではありません"));
        if (sections.empty())
            fail(lineNumber, QStringLiteral("最初のセクション([plugin])より前に項目があります"));
        // Only the first equals sign divides: "text = a=b" has the key "text" and the value "a=b".
        sections.back().entries.push_back(
            {trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed(), lineNumber});
    }
    return sections;
}

// The entries of one section by key, checked against the keys the section may have.
class SectionValues {
public:
    // Refuses unknown keys, and second uses of a key not listed as repeatable, at the line of the
    // offending entry. The map points into the section's entries and `section_` is a reference, so
    // the section must outlive this object and its entries must not change meanwhile.
    SectionValues(const Section& section, std::initializer_list<const char16_t*> keys,
                  std::initializer_list<const char16_t*> repeatable = {})
        : section_(section) {
        std::set<QString> allowed, many;
        for (const char16_t* key : keys)
            allowed.insert(QString::fromUtf16(key));
        for (const char16_t* key : repeatable)
            many.insert(QString::fromUtf16(key));
        for (const Entry& entry : section.entries) {
            if (!allowed.count(entry.key) && !many.count(entry.key))
                fail(entry.line, QStringLiteral("不明な項目「%1」です").arg(entry.key));
            if (!many.count(entry.key) && byKey_.count(entry.key))
                fail(entry.line, QStringLiteral("項目「%1」が重複しています").arg(entry.key));
            byKey_.emplace(entry.key, &entry);
        }
    }

    // Null when the key is absent. For a repeatable key it is unspecified which entry comes back,
    // so those are fetched with all().
    const Entry* find(const QString& key) const {
        const auto it = byKey_.find(key);
        return it == byKey_.end() ? nullptr : it->second;
    }

    const Entry& required(const QString& key) const {
        const Entry* entry = find(key);
        // An absent entry has no line of its own, so the section's heading is reported.
        if (!entry)
            fail(section_.line,
                 QStringLiteral("[%1]に項目「%2」がありません").arg(section_.name, key));
        return *entry;
    }

    // Walks the entries themselves and so keeps the order of the file; a company's index counts in
    // that order.
    QStringList all(const QString& key) const {
        QStringList values;
        for (const Entry& entry : section_.entries) {
            if (entry.key == key)
                values << entry.value;
        }
        return values;
    }

private:
    const Section& section_;
    std::multimap<QString, const Entry*> byKey_;
};

// Exactly `count` whole numbers, each from `low` to `high` inclusive. Only spaces separate them,
// and several in a row count as one. The result has `count` elements, so callers index it without
// a check.
std::vector<int> numbers(const Entry& entry, int count, int low, int high) {
    const QStringList parts = entry.value.split(u' ', Qt::SkipEmptyParts);
    const QString expected =
        count == 1 ? QStringLiteral("数値") : QStringLiteral("%1個の数値").arg(count);
    if (parts.size() != count)
        fail(entry.line, QStringLiteral("「%1」は%2で指定してください").arg(entry.key, expected));
    std::vector<int> values;
    for (const QString& part : parts) {
        bool ok = false;
        // Read wider than int so that a number such as 3000000000 gets the message about the
        // range, and the narrowing below cannot change a value.
        const qlonglong value = part.toLongLong(&ok);
        if (!ok)
            fail(entry.line,
                 QStringLiteral("「%1」は%2で指定してください").arg(entry.key, expected));
        if (value < low || value > high)
            fail(entry.line, QStringLiteral("「%1」は%2～%3の範囲で指定してください")
                                 .arg(entry.key)
                                 .arg(low)
                                 .arg(high));
        values.push_back(int(value));
    }
    return values;
}

int number(const Entry& entry, int low, int high) {
    return numbers(entry, 1, low, high).front();
}

// The fallback is returned without a range check; a value that is present must pass it.
int optionalNumber(const SectionValues& values, const QString& key, int low, int high,
                   int fallback) {
    const Entry* entry = values.find(key);
    return entry ? number(*entry, low, high) : fallback;
}

// The result is the position in `words`, which callers use directly as a stored value or an array
// index. Changing the order of a word list therefore changes what the words mean.
int choice(const Entry& entry, const QStringList& words) {
    const qsizetype index = words.indexOf(entry.value);
    if (index < 0)
        fail(entry.line, QStringLiteral("「%1」は %2 のどれかで指定してください")
                             .arg(entry.key, words.join(QStringLiteral(", "))));
    return int(index);
}

// 0 for no or an absent key and 1 for yes, by their positions in the list.
int32_t yesNo(const SectionValues& values, const QString& key) {
    const Entry* entry = values.find(key);
    if (!entry)
        return 0;
    return choice(*entry, {QStringLiteral("no"), QStringLiteral("yes")});
}

QColor color(const Entry& entry) {
    // QColor would also take colour names and other lengths of hex digits; the pattern limits the
    // format to exactly six.
    static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!form.match(entry.value).hasMatch())
        fail(entry.line,
             QStringLiteral("「%1」の色は #RRGGBB の形で指定してください").arg(entry.key));
    return QColor(entry.value);
}

QColor optionalColor(const SectionValues& values, const QString& key, QColor fallback) {
    const Entry* entry = values.find(key);
    return entry ? color(*entry) : fallback;
}

// The order is x, y, width, height. Each number is bounded by the largest ticket side, not by this
// ticket's own size, so a place may reach beyond the ticket's edge.
QRect placeOf(const SectionValues& values) {
    const Entry& entry = values.required(QStringLiteral("at"));
    const std::vector<int> v = numbers(entry, 4, 0, TicketPluginReader::MaxTicketSide);
    if (v[2] < 1 || v[3] < 1)
        fail(entry.line, QStringLiteral("「at」の幅と高さは1以上で指定してください"));
    return QRect(v[0], v[1], v[2], v[3]);
}

TicketTemplate templateOf(const Entry& entry) {
    QString error;
    TicketTemplate result = TicketTemplate::parse(entry.value, error);
    if (!error.isEmpty())
        fail(entry.line, error);
    return result;
}

// Writes the company names, the notes and the background straight into `plugin` and returns the
// rest for the caller to store. Optional keys that are absent give 0, or leave what PluginInfo
// starts with.
PluginInfo readPluginSection(const Section& section, TicketPlugin& plugin) {
    const SectionValues values(section,
                               {u"format", u"width", u"height", u"date", u"time", u"route", u"stop",
                                u"barcode", u"barcode-count", u"highest-route",
                                u"barcode-route-scheme", u"stop-range", u"background"},
                               {u"company", u"note"});
    PluginInfo info;
    info.formatVersion = number(values.required(QStringLiteral("format")), 1, 1);
    info.width =
        number(values.required(QStringLiteral("width")), 1, TicketPluginReader::MaxTicketSide);
    info.height =
        number(values.required(QStringLiteral("height")), 1, TicketPluginReader::MaxTicketSide);
    info.printsDate = yesNo(values, QStringLiteral("date"));
    info.printsTime = yesNo(values, QStringLiteral("time"));
    info.printsRoute = yesNo(values, QStringLiteral("route"));
    info.printsStop = yesNo(values, QStringLiteral("stop"));
    info.printsBarcode = yesNo(values, QStringLiteral("barcode"));
    info.barcodeCount = optionalNumber(values, QStringLiteral("barcode-count"), 0, 99, 0);
    info.highestRoute = optionalNumber(values, QStringLiteral("highest-route"), 0, 2147483647, 0);
    // Stored by position: 0 for route-and-return, 1 for consecutive.
    if (const Entry* scheme = values.find(QStringLiteral("barcode-route-scheme")))
        info.barcodeRouteScheme =
            choice(*scheme, {QStringLiteral("route-and-return"), QStringLiteral("consecutive")});
    if (const Entry* range = values.find(QStringLiteral("stop-range"))) {
        const std::vector<int> v = numbers(*range, 2, 0, 32767);
        info.stopRangeFirst = v[0];
        info.stopRangeLast = v[1];
    }
    plugin.companies = values.all(QStringLiteral("company"));
    plugin.notes = values.all(QStringLiteral("note"));
    // Derived from the list rather than read from the file, so the two cannot disagree; 0 without
    // companies.
    info.companySwitching = int32_t(plugin.companies.size());
    plugin.background = optionalColor(values, QStringLiteral("background"), Qt::white);
    return info;
}

Qt::Alignment alignmentOf(const SectionValues& values) {
    const Entry* entry = values.find(QStringLiteral("align"));
    if (!entry)
        return Qt::AlignLeft;
    // In the same order as the words below, whose index picks the entry.
    const Qt::Alignment forms[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return forms[choice(
        *entry, {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")})];
}

// The two words stand for 400 and 700; anything else must be a number from 100 to 900.
int weightOf(const SectionValues& values) {
    const Entry* entry = values.find(QStringLiteral("weight"));
    if (!entry)
        return 400;
    if (entry->value == u"normal")
        return 400;
    if (entry->value == u"bold")
        return 700;
    return number(*entry, 100, 900);
}

TicketItem readText(const Section& section) {
    const SectionValues values(section,
                               {u"at", u"text", u"font", u"size", u"weight", u"align", u"color"});
    TicketItem item;
    item.kind = TicketItem::Kind::Text;
    item.rect = placeOf(values);
    const Entry& text = values.required(QStringLiteral("text"));
    item.text = templateOf(text);
    // The line of the text entry itself, not of the section's heading.
    item.textLine = text.line;
    if (const Entry* font = values.find(QStringLiteral("font")))
        item.fontFamily = font->value;
    item.fontPixels = optionalNumber(values, QStringLiteral("size"), 1, 500, 16);
    item.fontWeight = weightOf(values);
    item.alignment = alignmentOf(values);
    item.color = optionalColor(values, QStringLiteral("color"), Qt::black);
    return item;
}

// The two ends may come in any order and may coincide. The width is at least 1 here, while a box
// accepts 0.
TicketItem readLine(const Section& section) {
    const SectionValues values(section, {u"from", u"to", u"width", u"color"});
    TicketItem item;
    item.kind = TicketItem::Kind::Line;
    const int side = TicketPluginReader::MaxTicketSide;
    const std::vector<int> from = numbers(values.required(QStringLiteral("from")), 2, 0, side);
    const std::vector<int> to = numbers(values.required(QStringLiteral("to")), 2, 0, side);
    item.line = QLine(from[0], from[1], to[0], to[1]);
    item.lineWidth = optionalNumber(values, QStringLiteral("width"), 1, 100, 1);
    item.color = optionalColor(values, QStringLiteral("color"), Qt::black);
    return item;
}

TicketItem readBox(const Section& section) {
    const SectionValues values(section, {u"at", u"width", u"color", u"fill"});
    TicketItem item;
    item.kind = TicketItem::Kind::Box;
    item.rect = placeOf(values);
    item.lineWidth = optionalNumber(values, QStringLiteral("width"), 0, 100, 1);
    item.color = optionalColor(values, QStringLiteral("color"), Qt::black);
    // Without a fill the colour stays an invalid QColor, which no value in the file can produce,
    // so "no fill" remains distinct from white.
    item.fill = optionalColor(values, QStringLiteral("fill"), QColor());
    return item;
}

TicketItem readPictureItem(const Section& section, TicketPictures& pictures) {
    const SectionValues values(section, {u"at", u"file"});
    TicketItem item;
    item.kind = TicketItem::Kind::Picture;
    item.rect = placeOf(values);
    const Entry& file = values.required(QStringLiteral("file"));
    // The size asked for is the one pictureUses() noted for this section, which is what lets a
    // file used at a single size be decoded straight to it.
    TicketPictures::Picture picture = pictures.take(file.value, item.rect.size());
    if (picture.image.isNull())
        fail(file.line, picture.error);
    item.picture = std::move(picture.image);
    return item;
}

// The places the [picture] sections name their files for, looked over before any is read. A
// section whose place does not read is left out: it is refused when its turn comes.
std::vector<TicketPictures::Use> pictureUses(const std::vector<Section>& sections) {
    std::vector<TicketPictures::Use> uses;
    for (const Section& section : sections) {
        if (section.name != u"picture")
            continue;
        const Entry* file = nullptr;
        const Entry* at = nullptr;
        for (const Entry& entry : section.entries) {
            // Of repeated keys the last one wins here; it does not matter, since SectionValues
            // refuses such a section later.
            if (entry.key == u"file")
                file = &entry;
            else if (entry.key == u"at")
                at = &entry;
        }
        if (!file || !at)
            continue;
        try {
            // A width or height of 0 passes here and is refused by placeOf() when the section
            // itself is read. Errors are swallowed so that the first one reported is the first in
            // the file's order.
            const std::vector<int> v = numbers(*at, 4, 0, TicketPluginReader::MaxTicketSide);
            uses.push_back({file->value, QSize(v[2], v[3])});
        } catch (const PluginError&) {
        }
    }
    return uses;
}

// The fields as they give the fewest digits: a number one digit (or its fixed count), a date
// eight and a time six.
const TicketFields fewestDigits{
    {}, QStringLiteral("00-00-0000"), QStringLiteral("00:00:00"), 0, 0, 0, -1};

TicketItem readBarcode(const Section& section) {
    const SectionValues values(section, {u"at", u"type", u"content", u"color", u"rotate"});
    TicketItem item;
    item.kind = TicketItem::Kind::Barcode;
    item.rect = placeOf(values);
    // Must match the order of the type names below, since choice() returns an index into them.
    const TicketItem::Symbology kinds[] = {TicketItem::Symbology::Codabar,
                                           TicketItem::Symbology::Code128,
                                           TicketItem::Symbology::Itf, TicketItem::Symbology::Qr};
    item.symbology = kinds[choice(values.required(QStringLiteral("type")),
                                  {QStringLiteral("nw7"), QStringLiteral("code128"),
                                   QStringLiteral("itf"), QStringLiteral("qr")})];
    const Entry& content = values.required(QStringLiteral("content"));
    item.text = templateOf(content);
    // Emptiness needs its own test because isDigitsOnly() accepts a template without pieces.
    if (item.text.pieces().empty() || !item.text.isDigitsOnly())
        fail(content.line, QStringLiteral("バーコードの内容は数字と数値の差し込み項目"
                                          "(route, ticket, row, date, time)で書いてください"));
    // A content too long for its type never makes a barcode: refused here rather than
    // drawn as a barcode that could not be made at every stop. A short one fits every type (NW-7,
    // the smallest, holds 58 digits), so zint is opened only for a long one, and without zint
    // nothing tells: every barcode is then drawn as one that could not be made.
    const QString fewest = item.text.digits(fewestDigits);
    // {date}{time}{route:9}{ticket:9}{row:9} has at least 8 + 6 + 27 = 41 digits and is tried out;
    // one digit fewer would skip the trial. Passing is no promise for every stop: a plain {ticket}
    // counts as one digit here and may print more.
    constexpr qsizetype DigitsEveryTypeHolds = 40;
    if (fewest.size() > DigitsEveryTypeHolds && TicketDrawing::barcodesAvailable() &&
        !TicketDrawing::encodeBarcode(item.symbology, fewest))
        fail(content.line, QStringLiteral("内容が長すぎて「%1」のバーコードを作れません（%2桁）")
                               .arg(values.required(QStringLiteral("type")).value)
                               .arg(fewest.size()));
    item.color = optionalColor(values, QStringLiteral("color"), Qt::black);
    if (const Entry* rotate = values.find(QStringLiteral("rotate")))
        item.turned = choice(*rotate, {QStringLiteral("0"), QStringLiteral("90")}) == 1;
    return item;
}

// Items are kept in the order of their sections. The first problem ends the reading, so no partly
// filled plug-in is returned.
TicketPlugin readSections(const std::vector<Section>& sections, const QString& folder) {
    if (sections.empty() || sections.front().name != u"plugin")
        fail(sections.empty() ? 1 : sections.front().line,
             QStringLiteral("最初のセクションは[plugin]にしてください"));
    TicketPlugin plugin;
    plugin.info = readPluginSection(sections.front(), plugin);
    // One object for all sections, so that a file named several times is decoded once and the
    // bound on held pixels covers the whole plug-in. It has to be made after the uses are
    // gathered.
    TicketPictures pictures(folder, pictureUses(sections));
    for (size_t i = 1; i < sections.size(); ++i) {
        const Section& section = sections[i];
        // Tested before the section is read, so a picture beyond the limit is not decoded.
        if (plugin.items.size() >= size_t(TicketPluginReader::MaxItems))
            fail(section.line, QStringLiteral("描画する項目が多すぎます（最大%1個）")
                                   .arg(TicketPluginReader::MaxItems));
        if (section.name == u"text")
            plugin.items.push_back(readText(section));
        else if (section.name == u"line")
            plugin.items.push_back(readLine(section));
        else if (section.name == u"box")
            plugin.items.push_back(readBox(section));
        else if (section.name == u"picture")
            plugin.items.push_back(readPictureItem(section, pictures));
        else if (section.name == u"barcode")
            plugin.items.push_back(readBarcode(section));
        else if (section.name == u"plugin")
            fail(section.line, QStringLiteral("[plugin]は一つだけにしてください"));
        else
            fail(section.line, QStringLiteral("不明なセクション「[%1]」です").arg(section.name));
    }
    return plugin;
}

} // namespace

namespace TicketPluginReader {

PluginReadResult parse(QByteArrayView bytes, const QString& folder) {
    if (bytes.size() > MaxFileBytes)
        return PluginError{0, QStringLiteral("ファイルが大きすぎます（最大1MB）")};
    try {
        return readSections(splitSections(decodeText(bytes)), folder);
    } catch (const PluginError& error) {
        return error;
    }
}

PluginReadResult read(const QString& path) {
    const RegularFile::Read file = RegularFile::readAll(path, MaxFileBytes);
    // The bytes are missing for a file over the limit as well as for one that could not be opened;
    // notReadText() tells these apart.
    if (!file.bytes)
        return PluginError{0, TicketPictures::notReadText(file)};
    // Pictures are found relative to the plug-in file, whatever the working directory is.
    return parse(*file.bytes, QFileInfo(path).absolutePath());
}

QString formatError(const QString& fileName, const PluginError& error) {
    // Errors without a line leave the number out instead of printing 0.
    if (error.line <= 0)
        return QStringLiteral("%1: エラー: %2").arg(fileName, error.text);
    return QStringLiteral("%1:%2: エラー: %3").arg(fileName).arg(error.line).arg(error.text);
}

} // namespace TicketPluginReader
