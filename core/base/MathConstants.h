#pragma once
// The layer's mathematical constants, once as float and once as double. Each is computed in its own
// type from that type's pi, ln2, ln10 and sqrt2, so the float values are not rounded doubles. They
// are constant-initialised: static initialisers of any unit may use them.
#include <cmath>

namespace Vornak {

template <class T>
struct MathConstants {
    static constexpr T pi = std::atan(T(1)) * T(4);
    static constexpr T twoPi = pi * T(2);
    static constexpr T halfPi = pi * T(0.5);
    static constexpr T quarterPi = pi * T(0.25);
    static constexpr T invPi = T(1) / pi;
    static constexpr T invTwoPi = T(1) / twoPi;
    static constexpr T ln2 = std::log(T(2));
    static constexpr T ln10 = std::log(T(10));
    static constexpr T invLn2 = T(1) / ln2;
    static constexpr T invLn10 = T(1) / ln10;
    static constexpr T sqrt2 = std::sqrt(T(2));
    static constexpr T invSqrt2 = T(1) / sqrt2;
};

} // namespace Vornak
