/*
 * Hashes three consecutive seed values into a point's components.
 */
#include "engine/core/maths/PRandomPoint.h"

namespace Plinth::PRandom {

void randomPointInRange(Vectormath::Scalar::Aos::Vector3& point, uint32_t& seed, float min, float max)
{
    // Hashes near the top round up to 2^32 as floats, so max itself can come out.
    const float range = max - min;
    for (int k = 0; k < 3; ++k)
        point[k] = min + range * float(mixCounter(seed + uint32_t(k))) * 0x1p-32f;
    seed += 3;
}

} // namespace Plinth::PRandom
