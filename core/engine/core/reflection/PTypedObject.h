#pragma once
// A reflected object's base address together with its class, for values whose class is known
// only at run time (an asset looked up by name, an object handed to a script).
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

struct lua_State;

namespace Plinth {

class PClassDescriptor;

class PTypedObject : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PTypedObject);

    // A null object of class PBase.
    PTypedObject();
    PTypedObject(PBase* object, const PClassDescriptor* descriptor) : m_object(object), m_classDescriptor(descriptor) {}

    // Reflection: construction in place (clusters still do not create typed objects).
    static PTypedObject* reflectConstruct(void* place);
    // The "PTypedObject" class's registration hook.
    static void reflectRegister();

    PBase* m_object;
    const PClassDescriptor* m_classDescriptor;
};

} // namespace Plinth
