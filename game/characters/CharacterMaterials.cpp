/*
 * Looks up a published effect by name to build a material in a cluster, and passes short runs of
 * floats to the material setter matching their count.
 */
#include "game/characters/CharacterMaterials.h"

#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PMaterial.h"
#include "game/characters/PublishedAssets.h"

namespace Vornak::dov {

using Plinth::PRendering::PMaterial;

Plinth::PResult createEffectMaterial(const char* effectName, Plinth::PCluster& cluster, PMaterial*& material)
{
    // Cleared before the lookup, so a caller's old pointer does not survive the not-found return.
    material = nullptr;
    auto* variant = Plinth::findPublishedAsset<Plinth::PRendering::PEffectVariant>(effectName);
    if (!variant) {
        reportMissingMedia("effect", effectName);
        return Plinth::PE_NOT_FOUND;
    }
    material = Plinth::PRendering::createMaterial(*variant, cluster);
    // A null here can only come from creation, since a missing effect has already returned.
    return material ? Plinth::PE_OK : Plinth::PE_OUT_OF_MEMORY;
}

void setMaterialFloats(PMaterial& material, const char* name, std::initializer_list<float> values)
{
    const float* v = values.begin();
    // The count picks the setter and bounds the reads: {1, 0, 0} goes out as one Vector3 and v[3]
    // is not touched.
    switch (values.size()) {
    case 1:
        material.setParameterFloat(name, v[0]);
        break;
    case 3:
        material.setParameterVector3(name, Vectormath::Scalar::Aos::Vector3(v[0], v[1], v[2]));
        break;
    case 4:
        material.setParameterVector4(name, Vectormath::Scalar::Aos::Vector4(v[0], v[1], v[2], v[3]));
        break;
    default:
        break;
    }
}

} // namespace Vornak::dov
