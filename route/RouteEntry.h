#pragma once

#include <QString>

#include <cstdint>

// The route and section as the driver keys them in: the keypad's target and digit limits, and
// the section as the route set takes it.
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
    // The digits keyed in for the route and for the section.
    const QString& routeDigits() const { return route_; }
    const QString& sectionDigits() const { return section_; }

    // Keypad key `index` (0..9 digits, 10 "系統", 11 "区間"): a target key chooses its display and
    // clears it; a digit is appended unless the display is full. True when anything changed.
    bool pressKey(int index);

    // The section the route starts at: the text's integer value (empty counts as 0), with 0
    // taken as 1 and anything from 301 on as 300.
    static int16_t sectionFromText(const QString& text);

private:
    Target keyTarget_ = Target::Section;
    QString route_;
    QString section_;
};
