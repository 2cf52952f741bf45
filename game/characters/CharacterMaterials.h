#pragma once
// Materials of the characters and their props made from published effects, and the runs of floats
// they are given. A name the material's effect does not have changes nothing, as the material's own
// setters do.
#include <cstdint>
#include <initializer_list>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
}
namespace Plinth::PRendering {
class PMaterial;
}

namespace Vornak::dov {

// A material of the effect published under `effectName`, in the cluster. PE_NOT_FOUND, reported
// with the name in a game that draws, without the effect; PE_OUT_OF_MEMORY without room for it.
Plinth::PResult createEffectMaterial(const char* effectName, Plinth::PCluster& cluster,
                                     Plinth::PRendering::PMaterial*& material);

// One to four floats.
void setMaterialFloats(Plinth::PRendering::PMaterial& material, const char* name, std::initializer_list<float> values);

} // namespace Vornak::dov
