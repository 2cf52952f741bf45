/*
 * Builds the plate's axes once, on first use, and measures field points along them.
 */
#include "game/match/Strikezone.h"

#include <cmath>

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;

const PlateFrame& getPlateFrame()
{
    static const PlateFrame frame = [] {
        const float u = 1.0f / std::sqrt(2.0f);
        return PlateFrame{Vector3(u, -u, 0.0f), Vector3(0.0f, 0.0f, 1.0f), Vector3(-u, -u, 0.0f), Vector3(u, u, 0.0f)};
    }();
    return frame;
}

PlatePoint toPlateFrame(const Vector3& point)
{
    // The point (0.7, 0.7, 1.2) gives 0 across and 0.2 up.
    const Vector3 offset = point - kStrikeZoneCentre;
    return {dot(offset, getPlateFrame().mAcross), dot(offset, getPlateFrame().mUp)};
}

} // namespace Vornak::dov
