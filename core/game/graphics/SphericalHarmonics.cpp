/*
 * Projects directional lights onto nine colour coefficients and sums them up again for a given
 * direction. AddLight and evaluate both take their terms from weightedBasis, so a band's factor
 * enters twice on the way from light to result. Lights add up until Clear is called. The two free
 * functions put copies of probe assets into a cluster and read an ambient colour from a probe
 * among a world's objects.
 */
#include "game/graphics/SphericalHarmonics.h"

#include <array>

#include "base/GraphicsDefinitions.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"

namespace Vornak::Graphics {

using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

PLINTH_CLASS_DESCRIPTOR(sSphericalHarmonicsClass,
                        Plinth::PCompiledClassDescriptor<SphericalHarmonics>("SphericalHarmonics"));

namespace {

// The basis terms of a direction in coefficient order, each with its band's factor.
std::array<float, SphericalHarmonics::kCoefficientCount> weightedBasis(const Vector3& d)
{
    const float x = d.getX(), y = d.getY(), z = d.getZ();
    // The order has to match kSphericalHarmonicsFactors and mHarmonics, which are indexed by the
    // same k. For the direction (0, 0, -1) the terms are 1, 0, -1, 0, 0, 0, 2/3, 0, 0, so just
    // coefficients 0, 2 and 6 contribute.
    const std::array<float, SphericalHarmonics::kCoefficientCount> terms = {
        1.0f, y, z, x, x * y, y * z, z * z - 1.0f / 3.0f, x * z, x * x - y * y};
    std::array<float, SphericalHarmonics::kCoefficientCount> weighted;
    for (uint32_t k = 0; k < SphericalHarmonics::kCoefficientCount; ++k)
        weighted[k] = kSphericalHarmonicsFactors[k] * terms[k];
    return weighted;
}

} // namespace

void SphericalHarmonics::reflectRegister()
{
    using S = SphericalHarmonics;
    Plinth::bindMember<"mHarmonics", &S::mHarmonics>(sSphericalHarmonicsClass);
    Plinth::bindMethod<"Clear", &S::Clear>(sSphericalHarmonicsClass);
    Plinth::bindMethod<"AddLight", &S::AddLight>(sSphericalHarmonicsClass);
}

void SphericalHarmonics::Clear()
{
    for (Vector4& coefficient : mHarmonics)
        coefficient = Vector4(0.0f);
}

void SphericalHarmonics::AddLight(const Vector3& direction, const Vector3& colour)
{
    const std::array<float, kCoefficientCount> basis = weightedBasis(direction);
    for (uint32_t k = 0; k < kCoefficientCount; ++k) {
        Vector4& coefficient = mHarmonics[k];
        // The colour sum has three components, so the old w is handed back in; it would be lost
        // otherwise.
        coefficient = Vector4(coefficient.getXYZ() + colour * basis[k], coefficient.getW());
    }
}

Vector3 SphericalHarmonics::evaluate(const Vector3& direction) const
{
    const std::array<float, kCoefficientCount> basis = weightedBasis(direction);
    Vector3 sum(0.0f);
    for (uint32_t k = 0; k < kCoefficientCount; ++k)
        sum += mHarmonics[k].getXYZ() * basis[k];
    return sum;
}

void CopySphericalHarmonicsAssets(Plinth::PCluster& cluster)
{
    const Plinth::PClassDescriptor& probeClass = sSphericalHarmonicsClass;
    Plinth::PSharray<Plinth::PAssetReference*> references;
    // When the search fails the cluster gets no copies and the caller is not told.
    if (Plinth::PAssetReference::findAll(references, nullptr, nullptr, &probeClass) != Plinth::PE_OK)
        return;
    for (uint32_t i = 0; i < references.getCount(); ++i) {
        const auto* source = static_cast<const SphericalHarmonics*>(static_cast<Plinth::PBase*>(references[i]->m_asset));
        auto* copy = static_cast<SphericalHarmonics*>(cluster.create(1, probeClass));
        // A failed creation ends the loop; the copies made up to then stay in the cluster.
        if (!copy)
            return;
        std::copy(std::begin(source->mHarmonics), std::end(source->mHarmonics), copy->mHarmonics);
    }
}

bool ReadProbeAmbient(const Plinth::PWorld& world, float (&ambient)[3])
{
    // Just the iterator's first object is read, so further probes in the world have no influence.
    const Plinth::PWorld::ObjectIterator probes(world, sSphericalHarmonicsClass);
    const auto* probe = static_cast<const SphericalHarmonics*>(static_cast<Plinth::PBase*>(probes.getObject()));
    if (!probe)
        return false;
    // A probe with nothing but a colour c in coefficient 0 gives 0.5 * c *
    // kSphericalHarmonicsFactors[0], whatever the direction.
    const Vector3 light = probe->evaluate(Vector3(0.0f, 0.0f, -1.0f)) * 0.5f;
    ambient[0] = light.getX();
    ambient[1] = light.getY();
    ambient[2] = light.getZ();
    return true;
}

} // namespace Vornak::Graphics
