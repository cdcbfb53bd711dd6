/*
 * Turns a character into a set of segment bits, and such a set into an antialiased alpha mask. A
 * caller looks up the bits, picks a glyph set by style and asks it for coverage, which has the
 * set's outline built at scale 1 and fills it enlarged. The outlines share the geometry at the
 * end: the snapped frame fixes the centre lines of the strokes, the joints give each segment its
 * two ends, and the bar builder makes a straight segment between them.
 */
#include "SegmentFont.h"

#include "M_DegitA.h"
#include "M_DegitB.h"
#include "M_DegitC.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr uint8_t A = SegmentFont::SegA;
constexpr uint8_t B = SegmentFont::SegB;
constexpr uint8_t C = SegmentFont::SegC;
constexpr uint8_t D = SegmentFont::SegD;
constexpr uint8_t E = SegmentFont::SegE;
constexpr uint8_t F = SegmentFont::SegF;
constexpr uint8_t G = SegmentFont::SegG;

constexpr uint8_t digitSegments[10] = {
    A | B | C | D | E | F,     // 0
    B | C,                     // 1
    A | B | D | E | G,         // 2
    A | B | C | D | G,         // 3
    B | C | F | G,             // 4
    A | C | D | F | G,         // 5
    A | C | D | E | F | G,     // 6
    A | B | C,                 // 7
    A | B | C | D | E | F | G, // 8
    A | B | C | D | F | G,     // 9
};

// Letters a seven-segment lamp can show. Where only one case has a readable form, both cases map
// to it; C/c, H/h, I/i, O/o and U/u keep two forms.
struct LetterForm {
    const char* letters;
    uint8_t segments;
};
// K, M, V, W, X and Z have no entry and come out blank. Some forms equal a digit's: S lights the
// same segments as 5.
constexpr LetterForm letterForms[] = {
    {"Aa", A | B | C | E | F | G},
    {"Bb", C | D | E | F | G},
    {"C", A | D | E | F},
    {"c", D | E | G},
    {"Dd", B | C | D | E | G},
    {"Ee", A | D | E | F | G},
    {"Ff", A | E | F | G},
    {"Gg", A | C | D | E | F},
    {"H", B | C | E | F | G},
    {"h", C | E | F | G},
    {"I", E | F},
    {"i", E},
    {"Jj", B | C | D | E},
    {"Ll", D | E | F},
    {"Nn", C | E | G},
    {"O", A | B | C | D | E | F},
    {"o", C | D | E | G},
    {"Pp", A | B | E | F | G},
    {"Qq", A | B | C | F | G},
    {"Rr", E | G},
    {"Ss", A | C | D | F | G},
    {"Tt", D | E | F | G},
    {"U", B | C | D | E | F},
    {"u", C | D | E},
    {"Yy", B | C | D | F | G},
};

// The inner loop stops at the terminator before comparing it, so a null character matches no entry
// and gives 0.
uint8_t letterSegments(char letter) {
    for (const LetterForm& form : letterForms)
        for (const char* c = form.letters; *c; ++c)
            if (*c == letter)
                return form.segments;
    return 0;
}

} // namespace

uint8_t SegmentFont::segmentsOf(QChar c) {
    char16_t code = c.unicode();
    if (code >= u'０' && code <= u'９') // full-width digits read as digits
        code = code - u'０' + u'0';
    if (code >= u'0' && code <= u'9')
        return digitSegments[code - u'0'];
    switch (code) {
    case u'-':
    case u'−':
    case u'－':
        return G;
    case u'_':
        return D;
    case u'=':
        return D | G;
    default:
        break;
    }
    // The check must precede the cast: narrowed to 8 bits, U+0141 would become 0x41 and light the
    // segments of A.
    if (code < 0x80)
        return letterSegments(static_cast<char>(code));
    return 0;
}

const SegmentFont& SegmentFont::forStyle(int style) {
    // The glyph sets hold no state; one of each serves every cell.
    static const M_DegitA fontA;
    static const M_DegitB fontB;
    static const M_DegitC fontC;
    switch (style) {
    case 1:
        return fontB;
    case 2:
        return fontC;
    default:
        return fontA;
    }
}

QImage SegmentFont::coverage(uint8_t segments, QSize box, qreal dpr, bool bold, int yOffset,
                             qreal scale) const {
    // The box is rounded to device pixels before the scale is applied, so the outline is the same
    // at every scale. A 13 x 20 box at dpr 1.25 gives 16 x 25, and at scale 1.5 an image of 24 x
    // 38.
    const QSize device(qMax(1, qRound(box.width() * dpr)), qMax(1, qRound(box.height() * dpr)));
    const QSize scaled(qMax(1, qRound(device.width() * scale)),
                       qMax(1, qRound(device.height() * scale)));
    QImage image(scaled, QImage::Format_Alpha8);
    // A new image holds undefined pixels, and with no segments lit this fill is all that is
    // written.
    image.fill(0);
    if (segments != 0) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The painter applies the later call first: the outline moves down in scale-1 device
        // pixels and is then enlarged, so the offset grows with the scale.
        painter.scale(scale, scale);
        painter.translate(0, yOffset * dpr);
        painter.fillPath(outline(segments, QSizeF(device), bold), QColor(0, 0, 0, 255));
    }
    // Set only after painting; a ratio set earlier would make the painter scale the outline a
    // second time.
    image.setDevicePixelRatio(dpr * scale);
    return image;
}

// A 13 x 20 box with fractions 0.76 and 0.8 and stroke 2.1 gives stroke 2 and a digit 10 x 16 at
// (1, 2), so the centre lines are left 2, right 10, top 3, middle 10 and bottom 17. With stroke 3
// the height drops to 15; at 16 the middle stroke would run from 8.5 to 11.5.
SegmentFont::Frame SegmentFont::snappedFrame(QSizeF box, qreal width, qreal height, qreal stroke) {
    Frame frame;
    frame.stroke = qMax<qreal>(1, std::round(stroke));
    const qreal digitWidth = std::round(box.width() * width);
    const qreal outerLeft = std::floor((box.width() - digitWidth) / 2);
    const qreal outerRight = outerLeft + digitWidth;
    qreal digitHeight = std::round(box.height() * height);
    // Both halves the same height, with the middle stroke's edges on whole pixels.
    if (std::fmod(digitHeight - frame.stroke, 2.0) != 0)
        digitHeight -= 1;
    const qreal outerTop = std::floor((box.height() - digitHeight) / 2);
    const qreal outerBottom = outerTop + digitHeight;
    const qreal half = frame.stroke / 2;
    frame.left = outerLeft + half;
    frame.right = outerRight - half;
    frame.top = outerTop + half;
    frame.bottom = outerBottom - half;
    frame.middle = (frame.top + frame.bottom) / 2;
    return frame;
}

// The first joint is the left or upper one, an order the bar builder relies on when it adds to the
// start and subtracts from the end.
void SegmentFont::joints(const Frame& f, Segment segment, QPointF& from, QPointF& to) {
    switch (segment) {
    case SegA:
        from = {f.left, f.top}, to = {f.right, f.top};
        break;
    case SegB:
        from = {f.right, f.top}, to = {f.right, f.middle};
        break;
    case SegC:
        from = {f.right, f.middle}, to = {f.right, f.bottom};
        break;
    case SegD:
        from = {f.left, f.bottom}, to = {f.right, f.bottom};
        break;
    case SegE:
        from = {f.left, f.middle}, to = {f.left, f.bottom};
        break;
    case SegF:
        from = {f.left, f.top}, to = {f.left, f.middle};
        break;
    default:
        from = {f.left, f.middle}, to = {f.right, f.middle};
        break;
    }
}

QPolygonF SegmentFont::barSegment(const Frame& frame, Segment segment, qreal gap,
                                  bool mitredCorners) {
    QPointF from;
    QPointF to;
    joints(frame, segment, from, to);
    // Exact comparison works here because both ends of a horizontal segment take their y from the
    // same frame field.
    const bool horizontal = from.y() == to.y();
    const qreal u0 = horizontal ? from.x() : from.y();
    const qreal u1 = horizontal ? to.x() : to.y();
    const qreal centre = horizontal ? from.y() : from.x();
    const qreal half = frame.stroke / 2;
    // Each side moves back by this much along the axis, so that the faces of two neighbouring
    // segments, both at 45 degrees, are `gap` apart.
    const qreal back = gap / std::sqrt(2.0);

    // The side facing out of the digit (none for the middle), and which ends are outer corners.
    struct Ends {
        int outward;
        bool startCorner;
        bool endCorner;
    };
    const Ends ends = [segment]() -> Ends {
        switch (segment) {
        case SegA:
            return {-1, true, true};
        case SegB:
            return {1, true, false};
        case SegC:
            return {1, false, true};
        case SegD:
            return {1, true, true};
        case SegE:
            return {-1, false, true};
        case SegF:
            return {-1, true, false};
        default:
            return {0, false, false};
        }
    }();
    const int outward = ends.outward;
    const bool startCorner = ends.startCorner;
    const bool endCorner = ends.endCorner;
    const bool startMitre = startCorner && mitredCorners;
    const bool endMitre = endCorner && mitredCorners;

    auto point = [&](qreal u, qreal v) {
        return horizontal ? QPointF(u, centre + v) : QPointF(centre + v, u);
    };
    // Where the edge on side `v` (-half or +half) starts and ends along the axis.
    auto edgeStart = [&](qreal v) {
        // At a pointed end the long edges stop half a stroke short of the tip, which makes its
        // faces 45 degrees.
        if (!startMitre)
            return u0 + back + half;
        // At a mitre the outer edge runs half a stroke past the joint and the inner one stops half
        // short. With the joint at 2, half 1 and back 0.64, they start at 1.64 and 3.64.
        const bool outer = (v > 0) == (outward > 0);
        return u0 + (outer ? -half : half) + back;
    };
    auto edgeEnd = [&](qreal v) {
        if (!endMitre)
            return u1 - back - half;
        const bool outer = (v > 0) == (outward > 0);
        return u1 + (outer ? half : -half) - back;
    };

    // The points run round the bar, with a tip only at ends that are not mitred. Vertical bars
    // wind opposite to horizontal ones, so under the winding fill an overlap would cancel out; the
    // gap keeps them apart.
    QPolygonF polygon;
    polygon << point(edgeStart(-half), -half) << point(edgeEnd(-half), -half);
    if (!endMitre)
        polygon << point(u1 - back, 0);
    polygon << point(edgeEnd(half), half) << point(edgeStart(half), half);
    if (!startMitre)
        polygon << point(u0 + back, 0);
    return polygon;
}
