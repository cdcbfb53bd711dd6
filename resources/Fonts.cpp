#include "Fonts.h"

#include <QString>
#include <QStringList>

namespace Fonts {

void install() {
    struct Mapping {
        const char* requested;
        const char* installed;
    };
    // IPAPGothic sets full-width digits at their own widths, so "１０" stays one compact number
    // as on the display's own number font instead of two spaced-out squares.
    static constexpr Mapping mappings[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"M_NumC2", TicketNumberFamily},
    };
    for (const Mapping& mapping : mappings)
        QFont::insertSubstitutions(QString::fromUtf8(mapping.requested),
                                   {QString::fromUtf8(mapping.installed)});
}

QFont labelFont() {
    QFont font(QStringLiteral("M_NumC2"));
    font.setPointSizeF(9.75);
    return font;
}

} // namespace Fonts
