#pragma once
// The handlers the render thread executes commands with, one per command id: the back end installs
// its table once its device exists; an id without a handler is skipped. Callbacks (46) are run by the
// executor itself, so their entry is never called. Draws and dispatches find their pass binding made
// current by the executor, through the table's pass operations.
#include "engine/rendering/renderer/PRenderCommand.h"

namespace Plinth::PRendering {

struct PPassBindingRecord;

// A handler may rewrite its command (a dynamic geometry job writes an instanced draw's count).
using PRenderCommandHandler = void (*)(PRenderContext* context, PRenderCommand& command);

// The back end's side of switching passes; a null operation does nothing.
struct PPassOperations {
    // Applies the pass's fixed-function state on the record's context.
    void (*m_applyState)(PPassBindingRecord& record, PShaderPass& pass) = nullptr;
    // Binds the pass's stage programs and records them in the record.
    void (*m_bindPrograms)(PPassBindingRecord& record, PShaderPass& pass) = nullptr;
    // Unbinds the programs the record holds and forgets them.
    void (*m_unbindPrograms)(PPassBindingRecord& record) = nullptr;
    // Binds one parameter row of the binding (PPassBinding::Row) for the record's programs, and
    // clears what it bound again.
    void (*m_bindRow)(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row) = nullptr;
    void (*m_unbindRow)(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row) = nullptr;
    // Makes what the rows bound current on the device, with the programs' own parameters.
    void (*m_applyPrograms)(PPassBindingRecord& record, const PPassBinding& binding) = nullptr;
};

struct PRenderCommandTable {
    // Handed to every handler and to queued callbacks.
    PRenderContext* m_context = nullptr;
    PRenderCommandHandler m_handlers[kRenderCommandIdCount + 1] = {};
    PPassOperations m_passOperations;

    void set(PRenderCommandId id, PRenderCommandHandler handler) { m_handlers[static_cast<uint32_t>(id)] = handler; }
};

} // namespace Plinth::PRendering
