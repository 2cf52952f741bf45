/*
 * Reads one colour map cell and writes it to a material parameter, giving the colour back to the
 * caller even when the mesh has no material to take it.
 */
#include "game/characters/parts/ColourMapColour.h"

#include "engine/rendering/materials/PMaterial.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/graphics/ColorMap.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

Vector3 applyColourMapColour(const char* colourMapName, const char* parameterName,
                             Plinth::PRendering::PMeshInstance& meshInstance, const AppearanceAttribute& entry,
                             bool withAlpha)
{
    const Vector4 cell = Graphics::getColorFromAsset(colourMapName, uint32_t(entry.mValue), 0).toVector4();
    const Vector3 colour = cell.getXYZ();
    if (Plinth::PRendering::PMaterial* material = firstMaterial(meshInstance)) {
        // The flag has to match the parameter's size in the material; the cell's own fourth
        // component is dropped either way.
        if (withAlpha)
            material->setParameterVector4(parameterName, Vector4(colour, 1.0f));
        else
            material->setParameterVector3(parameterName, colour);
    }
    return colour;
}

} // namespace Vornak::dov
