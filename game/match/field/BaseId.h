#pragma once
// The bases as the runners and fielders name them. A base b lies at base-path progress b + 1, so
// home is reached again at 4.
#include <cstdint>

namespace Vornak::dov {

enum class BaseId : int32_t { First = 0, Second = 1, Third = 2, Home = 3, None = 4 };

inline constexpr bool isBase(BaseId base) { return base < BaseId::None && base >= BaseId::First; }
// The base after `base`; home leads round to first again, and none (the batter) to first.
inline constexpr BaseId nextBase(BaseId base)
{
    return base == BaseId::Home || base == BaseId::None ? BaseId::First : BaseId(int32_t(base) + 1);
}
// The progress at which a runner stands on `base`; 0 (the plate at the play's start) for none.
inline constexpr int32_t baseProgress(BaseId base) { return isBase(base) ? int32_t(base) + 1 : 0; }

} // namespace Vornak::dov
