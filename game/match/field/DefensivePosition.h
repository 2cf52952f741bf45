#pragma once
// The nine fielding positions of a line-up; the fielder records of the defence are indexed by them.
// 1 to 6 play the infield, 7 to 9 the outfield; 0 is a player who does not field.
#include <cstdint>

namespace Vornak::dov {

enum class DefensivePosition : int32_t {
    None,
    Pitcher,
    Catcher,
    FirstBaseman,
    SecondBaseman,
    ThirdBaseman,
    Shortstop,
    LeftFielder,
    CenterFielder,
    RightFielder,
};

constexpr bool isFieldingPosition(int32_t position) { return position >= 1 && position <= 9; }
constexpr bool isInfielder(int32_t position) { return position >= 1 && position <= 6; }
constexpr bool isOutfielder(int32_t position) { return position >= 7 && position <= 9; }

} // namespace Vornak::dov
