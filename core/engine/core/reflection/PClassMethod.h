#pragma once
// The binding record of a script-callable method or static function: a class-list entry that
// names the caller doing the work. A record built at run time (flag OwnsName) is allocated with
// `new` and owns its name (allocateBytes); its class frees both when destroyed.
#include <new>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PClassMember.h"

namespace Plinth {

class PCaller;

class PClassMethod : public PClassMember {
public:
    // The script binding hands every script argument to the caller, not just the declared ones.
    static constexpr uint32_t PassesAllScriptArguments = 0x4;

    PClassMethod(PClassDescriptor* owner, const char* name, uint32_t flags = 0)
        : PClassMember(owner, name, flags), m_caller(nullptr)
    {
    }

    PCaller* m_caller;
};

// A compiled class's binding: a static record with its caller built in place right after the
// caller's address. Registration joins the record to its class (once; a name the class already
// binds keeps the first record) and rebuilds the caller every time.
template <class Caller>
class PClassMethodWithCaller : public PClassMethod {
public:
    PClassMethodWithCaller(PClassDescriptor* owner, const char* name, uint32_t flags = 0)
        : PClassMethod(owner, name, flags)
    {
    }
    PClassMethodWithCaller(const PClassMethodWithCaller&) = delete;
    PClassMethodWithCaller& operator=(const PClassMethodWithCaller&) = delete;
    ~PClassMethodWithCaller()
    {
        unlink();
        destroyCaller();
    }

    template <class... Arguments>
    void registerAsMethod(Arguments... arguments)
    {
        m_classDescriptor->addMethod(*this);
        buildCaller(arguments...);
    }
    template <class... Arguments>
    void registerAsStaticFunction(Arguments... arguments)
    {
        m_classDescriptor->addStaticFunction(*this);
        buildCaller(arguments...);
    }

private:
    template <class... Arguments>
    void buildCaller(Arguments... arguments)
    {
        destroyCaller();
        m_caller = new (m_callerStorage) Caller(arguments...);
    }
    void destroyCaller()
    {
        if (m_caller)
            static_cast<Caller*>(m_caller)->~Caller();
        m_caller = nullptr;
    }

    alignas(Caller) unsigned char m_callerStorage[sizeof(Caller)];
};

} // namespace Plinth
