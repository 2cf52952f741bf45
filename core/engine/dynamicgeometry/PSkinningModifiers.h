#pragma once
// The five skinning modifiers: each blends a vertex's position over four bones of the segment's
// palette (weights as stored, not normalised) and turns its normal (and tangent) by its first bone.
// "Skin" and "SkinVertex" write world space; the Local kinds write mesh space, relative to the
// instance's root matrix (the matrix just before the first joint matrix).
//
// The palette block: a 16-byte header holding the remap count n, then n matrices (one per skin
// bone remap, pose matrix composed with the skeleton matrix) and one identity, which stands in for
// any index byte past the palette so that bad vertex data cannot read outside the block.
#include <cstdint>

namespace Plinth::PDynamicGeometry {

class PModifier;

// "Skin", "SkinLocal", "SkinLocalTangent", "SkinVertex", "SkinVertexLocal".
PModifier& getSkinModifier();
PModifier& getSkinLocalModifier();
PModifier& getSkinLocalTangentModifier();
PModifier& getSkinVertexModifier();
PModifier& getSkinVertexLocalModifier();

} // namespace Plinth::PDynamicGeometry
