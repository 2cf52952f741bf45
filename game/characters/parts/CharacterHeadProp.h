#pragma once
// A prop a character wears on his head (cap, helmet, catcher's mask and its frame): one mesh per
// level of detail, named after the head when the prop is the head's own, placed on the head (and
// on the hair style when it has variants per style) by a placement node of the media.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
}

namespace Vornak::dov {

enum class HeadPropKind : int32_t { Hat = 0, Helm = 1, CatcherMask = 2, CatcherMaskFrame = 3 };
constexpr uint32_t kHeadPropKindCount = 4;
constexpr uint32_t kHeadPropLevels = 3;

// "Hat", "Helm", "CatcherMask", "CatcherMaskFrame".
const char* headPropName(HeadPropKind kind);
// Hats and helmets have three levels of detail, the masks one.
uint32_t headPropLevelCount(HeadPropKind kind);

struct CharacterHeadProp {
    HeadPropKind mKind = HeadPropKind::Hat;
    // The prop has a variant per hair style, placed by the style's own node.
    bool mHairVariant = false;
    // The prop's mesh is the head's own: its name starts with the head's mesh name and "_".
    bool mHeadPrefix = false;
    // A prop drawn on the other side of the head: placed through a mirror of its x axis.
    bool mMirrored = false;
    // The instance of each of the character's levels (a one-level prop repeats its one mesh).
    std::array<Plinth::PRendering::PMeshInstance*, kHeadPropLevels> mMeshes{};
    // The published name each level's instance was made from.
    std::array<std::string, kHeadPropLevels> mAssets;
    // The material the prop was given, or none for the mesh's own.
    Plinth::PRendering::PMaterial* mMaterial = nullptr;
    // The placement in the head's frame (the identity until the prop is fitted), and where the
    // prop stands: the head's matrix times it.
    Plinth::PMatrix4 mPlacement{Vectormath::Scalar::Aos::Matrix4::identity()};
    Plinth::PWorldMatrix mWorld;
    bool mShown = true;
};

} // namespace Vornak::dov
