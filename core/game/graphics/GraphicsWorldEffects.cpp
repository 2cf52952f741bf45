/*
 * Forwards the world's request to copy spherical harmonics to CopySphericalHarmonicsAssets, source
 * cluster unchanged.
 */
#include "game/graphics/GraphicsWorldEffects.h"

#include "game/graphics/SphericalHarmonics.h"

namespace Vornak::Graphics {

void GraphicsWorldEffects::copySphericalHarmonics(Plinth::PCluster& sourceCluster)
{
    CopySphericalHarmonicsAssets(sourceCluster);
}

} // namespace Vornak::Graphics
