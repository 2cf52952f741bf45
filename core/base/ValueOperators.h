#pragma once
// Small value operations that game code uses inline, with their exact rules at the edges: signs,
// clamping, a component-wise division that treats a zero divisor as giving 0, three-way and
// bounded comparisons, and counters that wrap within a fixed range.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak {

// -1, 0 or 1; zero of either sign gives 0.
constexpr int32_t sign(int32_t value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }
constexpr float sign(float value) { return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f; }

constexpr float clamp01(float value) { return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }

// Component by component; a component whose divisor is exactly 0 gives 0 instead of a division.
inline Vectormath::Scalar::Aos::Vector2 divideComponentwise(const Vectormath::Scalar::Aos::Vector2& dividend,
                                                            const Vectormath::Scalar::Aos::Vector2& divisor)
{
    return {divisor.getX() == 0.0f ? 0.0f : dividend.getX() / divisor.getX(),
            divisor.getY() == 0.0f ? 0.0f : dividend.getY() / divisor.getY()};
}

// 1 when the first is greater, -1 when it is smaller, 0 when they are equal.
constexpr int32_t compareThreeWay(const uint32_t* first, const uint32_t* second)
{
    return *first > *second ? 1 : *first < *second ? -1 : 0;
}

// Comparisons of a four-valued code: any value of 4 or more makes them false.
constexpr bool isGreaterCode(const int32_t* first, const int32_t* second)
{
    return uint32_t(*first) < 4 && uint32_t(*second) < 4 && *first > *second;
}
constexpr bool isGreaterOrEqualCode(const int32_t* first, const int32_t* second)
{
    return uint32_t(*first) < 4 && uint32_t(*second) < 4 && *first >= *second;
}

// A value that lives in First .. First + Count - 1: moving it by n brings it back into the range.
template <int32_t First, int32_t Count>
class CyclicCounter {
public:
    constexpr explicit CyclicCounter(int32_t value = First) : mValue(value) {}

    constexpr CyclicCounter operator+(int32_t steps) const { return CyclicCounter(wrap(mValue - First + steps)); }
    constexpr CyclicCounter operator-(int32_t steps) const { return CyclicCounter(wrap(mValue - First - steps)); }
    constexpr int32_t getValue() const { return mValue; }

private:
    static constexpr int32_t wrap(int32_t offset)
    {
        const int32_t remainder = offset % Count;
        return (remainder < 0 ? remainder + Count : remainder) + First;
    }

    int32_t mValue;
};

} // namespace Vornak
