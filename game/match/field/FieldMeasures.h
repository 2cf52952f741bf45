#pragma once
// Where a ground point lies relative to the infield: how far outside the square of the bases it
// is, against how deep inside the circle around the diamond's centre.
namespace Vornak::dov {

// The circle lies inside the square, so the measure is 0 throughout the square and 1 outside it.
inline constexpr float kInfieldCircleRadius = 3.80398f;

// 0..1: h / (h + g), h the distance outside the square summed per side, g the depth inside the
// circle; 0 where both are nil.
float outsideInfieldMeasure(float x, float y);

} // namespace Vornak::dov
