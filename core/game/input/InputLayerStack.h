#pragma once
// The input layers through which menus and overlays take the input in turn, and the cursor modes
// beside them. The newest layer receives the input: while a layer is on top, the input reaches
// only its owner entity's input component, and removing the top layer hands the input back to the
// layer below, or to everyone. A layer belongs to an owner entity, or to nobody (the input then
// reaches no one); each has a kind (0-5) that says what it does to the sound while it is open, and
// other kinds do nothing to it. The game's application keeps the one stack; main thread only.
#include <cstdint>

namespace Plinth {
class PEntity;
}

namespace Vornak::Game {

// What an owner keeps of its layer; 0 is no layer.
using InputLayerHandle = uint32_t;
inline constexpr InputLayerHandle kNoInputLayer = 0;

class InputLayerStack {
public:
    // A new top layer of the kind for the owner, or for nobody with null; its handle, never
    // kNoInputLayer. An owner removes its layers before its entity goes.
    virtual InputLayerHandle pushLayer(const Plinth::PEntity* owner, int32_t kind) = 0;
    // Nothing for kNoInputLayer or a handle already removed.
    virtual void removeLayer(InputLayerHandle handle) = 0;
    // The cursor-mode stack's (InputService.h).
    virtual void pushCursorMode(uint32_t mode) = 0;
    virtual void popCursorMode() = 0;

protected:
    ~InputLayerStack() = default;
};

// Forgets a layer once it is removed: the slot holds no layer; the slot is returned.
inline InputLayerHandle& nullWindowHandle(InputLayerHandle& slot)
{
    slot = kNoInputLayer;
    return slot;
}

} // namespace Vornak::Game
