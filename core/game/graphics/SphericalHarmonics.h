#pragma once
// Ambient light as nine colour coefficients: directional lights projected onto the first three
// bands of the real spherical harmonics, the shape of the renderer's "SphericalHarmonics"
// parameter. A plain value: copying one copies its 36 floats.
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
class PWorld;
} // namespace Plinth

namespace Vornak::Graphics {

class SphericalHarmonics : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(SphericalHarmonics);

    static constexpr uint32_t kCoefficientCount = 9;

    static void reflectRegister();

    // All 36 floats zero.
    void Clear();
    // Adds the light's projection to x, y and z of each coefficient; w is left alone. The direction
    // is used as given (callers pass unit vectors).
    void AddLight(const Vectormath::Scalar::Aos::Vector3& direction, const Vectormath::Scalar::Aos::Vector3& colour);
    // The light arriving from `direction`, as red, green and blue.
    Vectormath::Scalar::Aos::Vector3 evaluate(const Vectormath::Scalar::Aos::Vector3& direction) const;

    // Band 0; band 1 in y, z, x; band 2 in xy, yz, z z - 1/3, xz, x x - y y.
    Vectormath::Scalar::Aos::Vector4 mHarmonics[kCoefficientCount] = {};
};

// Every published spherical-harmonics asset gets a copy of its coefficients in `cluster`, so that
// the world holding the cluster finds the level's probe among its own objects.
void CopySphericalHarmonicsAssets(Plinth::PCluster& cluster);
// The ambient colour the world's first light probe gives: half the light arriving from straight
// above. False, `ambient` unchanged, when the world holds no probe.
bool ReadProbeAmbient(const Plinth::PWorld& world, float (&ambient)[3]);

} // namespace Vornak::Graphics
