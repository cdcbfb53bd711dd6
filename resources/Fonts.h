#pragma once

#include <QFont>

// The program asks for fonts by the names of the original display's machine; this maps them to
// the fonts installed here.
namespace Fonts {

// Family that stands in for "M_NumC2", the font of the ticket-number labels.
inline constexpr const char* TicketNumberFamily = "IPAPGothic";

// Maps "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝" and "M_NumC2" to installed families. Call
// once, after the QApplication exists and before the first window is created.
void install();

// "M_NumC2" at 9.75 pt, the font of the ticket-number labels.
QFont labelFont();

} // namespace Fonts
