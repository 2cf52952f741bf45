#pragma once
// Mesh instances shown and hidden together. Hiding unlinks each instance from its bounds record, so
// that visibility finds nothing to draw; showing links the saved records back. The three arrays
// stay in step: entry i of each belongs to the same instance.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {
class PMeshInstance;
class PMeshInstanceBounds;
} // namespace Plinth::PRendering

namespace Vornak::Game {

class MeshVisibilitySet {
public:
    // The instance and its current bounds record join the set. PE_OUT_OF_MEMORY, all three arrays
    // unchanged, when one of them cannot grow.
    Plinth::PResult addMeshInstance(Plinth::PRendering::PMeshInstance* instance);
    // Notes which instances have bounds, then unlinks them; nothing when already hidden.
    void hide();
    // Links the saved bounds back; nothing when already visible.
    void show();
    bool isVisible() const { return mVisible; }

    // Per entry: whether the instance had bounds when the set was last hidden (true when added).
    Plinth::PSharray<uint8_t> mFlags;
    Plinth::PSharray<Plinth::PRendering::PMeshInstance*> mMeshInstances;
    Plinth::PSharray<Plinth::PRendering::PMeshInstanceBounds*> mBounds;
    bool mVisible = true;
};

} // namespace Vornak::Game
