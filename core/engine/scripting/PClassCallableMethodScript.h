#pragma once
// A method whose body is a function of a script: a class gains it at run time (or from a cluster)
// and scripts and engine code call it as any bound method. Scripts pass it every argument; engine
// code hands over the list of argument types at the start of the result record (a script
// function has no fixed signature) and the object reaches the script as one of the method's class.
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassMethod.h"

namespace Plinth {
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PScripting {

class PScheduler;
class PScript;

class PClassCallableMethodScript : public PClassMethod {
public:
    PLINTH_REFLECTED_CLASS(PClassCallableMethodScript);

    class PCallerScript : public PCaller {
    public:
        explicit PCallerScript(const PClassCallableMethodScript* method) : m_method(method) {}

        // Runs in a free pooled context of the running scheduler, else in the calling state.
        int32_t callFromScript(lua_State* state) const override;
        // The result record's first pointer-sized word carries the argument types on entry (zero
        // ended). Runs in a pooled context of the default scheduler, else of the running one.
        bool call(void* object, PTypeWord resultType, void* result, va_list arguments) const override;
        PTypeWord getReturnType() const override { return 0; }
        const PTypeWord* getArgumentTypes() const override { return nullptr; }

    private:
        const PClassCallableMethodScript* m_method;
    };

    // Joins the class's methods unless the class already has one of that name.
    PClassCallableMethodScript(PClassDescriptor* owner, const char* name, PScript* script, const char* entryPoint);
    PClassCallableMethodScript(const PClassCallableMethodScript&) = delete;
    PClassCallableMethodScript& operator=(const PClassCallableMethodScript&) = delete;
    ~PClassCallableMethodScript();

    static PClassCallableMethodScript* reflectConstruct(void* place);
    // Loaded records join their classes' methods.
    static PResult reflectFixupInstance(PInstanceList& instanceList);
    static void reflectRegister();

    PScript* m_script;
    PString m_nameAsString;
    PString m_entryPoint;

private:
    void bind();

    PCallerScript m_callerScript;
};

// A new script method of the class in the cluster; null for a null name, a name the class itself
// already has (a parent's is hidden), or when the cluster cannot hold it.
PClassCallableMethodScript* createScriptMethod(PCluster& cluster, PClassDescriptor& owner, const char* name,
                                               PScript* script, const char* entryPoint);
// The scheduler whose contexts engine calls of script methods use before the running one.
void setDefaultScriptScheduler(PScheduler* scheduler);

} // namespace Plinth::PScripting
