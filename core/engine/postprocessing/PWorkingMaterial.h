#pragma once
// An effect's working material: the material its passes draw with, made from its effect material's
// variant in the effect's cluster and written between the passes. Each rebind builds the next one
// and deletes the one before, so that a script swapping materials every frame does not grow the
// cluster.
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PRendering {
class PEffectVariant;
class PMaterial;
class PParameterBufferBase;
} // namespace Plinth::PRendering

namespace Plinth::PPostProcessing {

// Deletes `previous` (with its parameter buffer) from the cluster, then makes a material for the
// variant there; when `source` lays out as many tweakable definitions, its values are copied over
// the new buffer's, so what a level or script wrote into the effect material carries over. Null
// when the cluster cannot make it.
PRendering::PMaterial* rebuildWorkingMaterial(PCluster& cluster, PRendering::PEffectVariant& variant,
                                              PRendering::PMaterial* previous, const PRendering::PMaterial* source);

// The shared point-clamp and linear-clamp samplers into "PointClampSampler" and
// "LinearClampSampler", each where the variant has it; the first refused write.
PResult writeSharedSamplers(PRendering::PParameterBufferBase& buffer, const PRendering::PEffectVariant& variant);

} // namespace Plinth::PPostProcessing
