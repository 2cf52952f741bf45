#pragma once
// The handlers the render thread executes commands with, one per command id: the back end installs
// its table once its device exists; an id without a handler is skipped. Callbacks (46) are run by the
// executor itself, so their entry is never called.
#include "engine/rendering/PRenderCommand.h"

namespace Plinth::PRendering {

// A handler may rewrite its command (a dynamic geometry job writes an instanced draw's count).
using PRenderCommandHandler = void (*)(PD3D11Context* context, PRenderCommand& command);

struct PRenderCommandTable {
    // Handed to every handler and to queued callbacks.
    PD3D11Context* m_context = nullptr;
    PRenderCommandHandler m_handlers[kRenderCommandIdCount + 1] = {};

    void set(PRenderCommandId id, PRenderCommandHandler handler) { m_handlers[static_cast<uint32_t>(id)] = handler; }
};

} // namespace Plinth::PRendering
