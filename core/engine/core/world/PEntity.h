#pragma once
// An object of the scene to which components attach. It keeps its components in a singly linked
// list, newest first, whose head is its first field.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PComponent;

class PEntity : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEntity);

    // PE_INVALID_ARGUMENT when the component belongs to another entity (or none); otherwise it
    // leaves the list (if it is there) and its entity becomes null.
    PResult removeComponent(PComponent& component);

    // The "PEntity" class's registration hook.
    static void reflectRegister();

    PComponent* m_components = nullptr;
};

} // namespace Plinth
