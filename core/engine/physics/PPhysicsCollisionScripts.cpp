/*
 * Turns a contact into a queued script call: the record is copied into the scheduler's
 * asynchronous buffer, and the copy is queued together with its class descriptor.
 */
#include "engine/physics/PPhysicsCollisionScripts.h"

#include <new>

#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsTypes.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptCallbackHandler.h"

namespace Plinth::PPhysics {

void queueCollisionScript(const PScripting::PScriptCallbackHandler& handler, const PPhysicsCallbackData& data)
{
    PScripting::PScript* script = handler.resolveScript();
    if (!script)
        return;
    PScripting::PScheduler* scheduler = PPhysicsInterfaceBullet::getInterface().m_scriptScheduler;
    // Without a scheduler the condition ends early, so the entry point is not even checked.
    if (!scheduler || !handler.hasCallableEntryPoint(*script))
        return;
    // Allocated after the other checks, so a refused call takes no buffer space.
    void* block = scheduler->getAsyncBuffer().allocateFrameObject(sizeof(PPhysicsCallbackData));
    if (!block)
        return;
    auto* copy = new (block) PPhysicsCallbackData(data);
    scheduler->queueScript(script, copy, &getClassDescriptorFor<PPhysicsCallbackData>(), handler.m_entryPoint.getText(),
                           handler.resolveState());
}

} // namespace Plinth::PPhysics
