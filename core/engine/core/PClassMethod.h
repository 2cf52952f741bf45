#pragma once
// The binding record of a script-callable method or static function: a class-list entry that
// names the caller doing the work. A record built at run time (flag OwnsName) is allocated with
// `new` and owns its name (allocateBytes); its class frees both when destroyed.
#include "PClassMember.h"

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

} // namespace Plinth
