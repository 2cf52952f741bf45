#pragma once
// A script function named with the object that supplies its script: a script itself, or a
// scriptable component whose script and state are asked for.
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PTypedObject.h"

struct lua_State;

namespace Plinth::PScripting {

class PScript;

class PScriptCallbackHandler : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PScriptCallbackHandler);
    static void reflectRegister();

    // The handler's script; null when the object is neither a script nor a scriptable component.
    PScript* resolveScript() const;
    // A scriptable component's own state; null otherwise (pooled contexts are then used).
    lua_State* resolveState() const;
    // The name when the script defines it; else the current entry point when the script defines
    // that; else the script's first function; empty without a script or functions.
    void selectEntryPoint(const char* name);

    PString m_entryPoint;
    PTypedObject m_handler;
};

} // namespace Plinth::PScripting
