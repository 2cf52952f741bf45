#pragma once
// Entity components that run script code. A scriptable component holds its script, the entry
// point it schedules, the scheduler and the script state it runs in (borrowed, or its own for a
// persistent script). A scripted component schedules its entry point every few frames, calls its
// load and unload functions, can be suspended, resumed and reloaded, and is unscheduled when it
// goes, so that no scheduler calls a component that no longer exists.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PComponent.h"

struct lua_State;

namespace Plinth::PScripting {
class PScheduler;
class PScript;
} // namespace Plinth::PScripting

namespace Plinth::PGameplay {

class PScriptableComponent : public PComponent {
public:
    PLINTH_REFLECTED_CLASS(PScriptableComponent);

    virtual ~PScriptableComponent() = default;
    // Stores each argument that is not null.
    virtual PResult loadScript(PScripting::PScheduler* scheduler, PScripting::PScript* script, lua_State* context);
    // Forgets scheduler, script and context.
    virtual PResult unloadScript();
    // PE_NULL_POINTER for null, which changes nothing.
    virtual PResult setScheduler(PScripting::PScheduler* scheduler);
    virtual PScripting::PScheduler* getScheduler() const { return m_scheduler; }
    virtual PResult setScript(PScripting::PScript* script);
    virtual PScripting::PScript* getScript() const { return m_script; }
    // PE_NULL_POINTER for null, which changes nothing.
    virtual PResult setScriptContext(lua_State* context);
    virtual lua_State* getScriptContext() const { return m_scriptContext; }
    // PE_NOT_FOUND (entry point kept) for a name the script does not define; without a script,
    // or for a null or empty name, any name is taken.
    virtual PResult setEntryPoint(const char* name);
    virtual const PString* getEntryPoint() const { return &m_entryPoint; }
    virtual bool getIsRunning() const = 0;
    // Offers the reloaded script's "onReload" the component, the source name and the module name;
    // unless it answers true, the component is unloaded and loaded again.
    virtual void reloadScript(PScripting::PScript* reloaded);

    static void reflectRegister();

    PString m_entryPoint;
    PScripting::PScript* m_script = nullptr;
    PScripting::PScheduler* m_scheduler = nullptr;
    lua_State* m_scriptContext = nullptr;

protected:
    // Initialises the component base with the most derived class.
    explicit PScriptableComponent(const PClassDescriptor& componentType);
};

class PScriptedComponent : public PScriptableComponent {
public:
    PLINTH_REFLECTED_CLASS(PScriptedComponent);

    PScriptedComponent();
    // Unschedules the component and closes an owned context.
    ~PScriptedComponent() override;
    PScriptedComponent(const PScriptedComponent&) = delete;
    PScriptedComponent& operator=(const PScriptedComponent&) = delete;

    // Schedules the entry point (in an own context for a persistent script) and queues the load
    // function; PE_INSUFFICIENT_INFORMATION without scheduler or script.
    PResult loadScript(PScripting::PScheduler* scheduler, PScripting::PScript* script, lua_State* context) override;
    // Runs the unload function, unschedules the entry point and closes an owned context.
    PResult unloadScript() override;
    bool getIsRunning() const override { return m_isRunning; }

    // PE_INSUFFICIENT_INFORMATION without scheduler or script, or when already suspended (running).
    PResult suspendScript();
    PResult resumeScript();
    bool getIsPersistent() const;

    static void reflectRegister();

    PString m_onLoadEntryPoint;
    PString m_onUnloadEntryPoint;
    uint32_t m_executionInterval = 1;
    bool m_isRunning = false;
    bool m_ownsScriptContext = false;
    bool m_suspendOnInitialization = false;

protected:
    explicit PScriptedComponent(const PClassDescriptor& componentType);

private:
    void closeOwnedContext();
};

} // namespace Plinth::PGameplay
