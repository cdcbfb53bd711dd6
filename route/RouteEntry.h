#pragma once

#include <QString>

#include <cstdint>
#include <span>

class QLabel;
class QListWidget;

// The route and section as the driver keys them in: the keypad's target and digit limits, the
// digit lists, and the section as the route set takes it.
class RouteEntry {
public:
    enum class Target { Route, Section };

    static constexpr int RouteKey = 10;   // "系統"
    static constexpr int SectionKey = 11; // "区間"
    static constexpr int MaxRouteDigits = 5;
    static constexpr int MaxSectionDigits = 3;
    static constexpr int16_t FirstSection = 1;
    static constexpr int16_t LastSection = 300;

    // Which display the digit keys write to; digits typed before either key go to the section.
    Target KeyTarget() const { return keyTarget_; }

    // Keypad key `index` (0..9 digits, 10 "系統", 11 "区間") on the two displays: a target key
    // chooses its display and clears it; a digit is appended unless the display is full.
    void pressKey(int index, QLabel& routeDisplay, QLabel& sectionDisplay);

    // The selected digits of the lists joined left to right; a list without a selection adds
    // nothing.
    static QString selectedDigits(std::span<QListWidget* const> lists);

    // The section the route starts at: the text's integer value (empty counts as 0), with 0
    // taken as 1 and anything from 301 on as 300.
    static int16_t sectionFromText(const QString& text);

private:
    Target keyTarget_ = Target::Section;
};
