#pragma once
// The graphics layer's constants: the spherical-harmonics evaluation factors. Its render pass is
// the colour correction's (game/graphics/ColorCorrection.h), above the renderer.
#include <array>
#include <cmath>

#include "base/MathConstants.h"

namespace Vornak::Graphics {

// The window that softens a band: (cos(pi x) + 1) / 2, with x 0.25, 0.5 and 0.75 for bands 0, 1, 2.
constexpr float sphericalHarmonicsWindow(float fractionOfPi)
{
    return (std::cos(MathConstants<float>::pi * fractionOfPi) + 1.0f) * 0.5f;
}

// The windowed factors of the nine basis functions of bands 0 to 2, in basis order (band by band,
// m from -l to l).
inline constexpr std::array<float, 9> kSphericalHarmonicsFactors = {
    0.2820948f * sphericalHarmonicsWindow(0.25f),
    -0.48860252f * sphericalHarmonicsWindow(0.5f),
    0.48860252f * sphericalHarmonicsWindow(0.5f),
    -0.48860252f * sphericalHarmonicsWindow(0.5f),
    1.0925485f * sphericalHarmonicsWindow(0.75f),
    -1.0925485f * sphericalHarmonicsWindow(0.75f),
    0.9461747f * sphericalHarmonicsWindow(0.75f),
    -1.0925485f * sphericalHarmonicsWindow(0.75f),
    0.54627424f * sphericalHarmonicsWindow(0.75f),
};

} // namespace Vornak::Graphics
