#pragma once
// A colour picked from a colour map into a mesh's material: the map's cell at the entry's value
// (row 0) becomes the named parameter of the instance's first material.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/characters/appearance/CharacterAppearance.h"

namespace Plinth::PRendering {
class PMeshInstance;
}

namespace Vornak::dov {

// Three components, or four with the fourth 1.0 when `withAlpha`; answers the cell's colour (black
// for a missing map, which is reported where the map is read). An instance without a material
// keeps nothing.
Vectormath::Scalar::Aos::Vector3 applyColourMapColour(const char* colourMapName, const char* parameterName,
                                                      Plinth::PRendering::PMeshInstance& meshInstance,
                                                      const AppearanceAttribute& entry, bool withAlpha);

} // namespace Vornak::dov
