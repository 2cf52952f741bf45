#pragma once
// Contacts reach scripts as deferred calls: the entry point of a physics object's script handler is
// queued on the physics interface's script scheduler with its own copy of the contact record, so
// the reporter may reuse its record at once and the script runs later, outside the step.
namespace Plinth::PScripting {
class PScriptCallbackHandler;
}

namespace Plinth::PPhysics {

class PPhysicsCallbackData;

// Nothing is queued without a script, a scheduler or room in its asynchronous buffer; an empty or
// unknown entry point is reported. Runs on the thread that steps the world.
void queueCollisionScript(const PScripting::PScriptCallbackHandler& handler, const PPhysicsCallbackData& data);

} // namespace Plinth::PPhysics
