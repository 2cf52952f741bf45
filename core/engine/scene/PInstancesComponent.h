#pragma once
// The entity component that lists the objects an entity stands for, each with its own class:
// the spawner fills it with what it made for the entity, and code and scripts look objects up in
// it by index or by class.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/world/PComponent.h"

namespace Plinth {

class PInstancesComponent : public PComponent {
public:
    PLINTH_REFLECTED_CLASS(PInstancesComponent);

    // No instances; the component type is this class.
    PInstancesComponent();

    // Script methods.
    PArray<PTypedObject>& getInstances() { return m_instances; }
    // A null object of class PBase for an index past the end.
    PTypedObject getInstance(uint32_t index) const;
    uint32_t getInstanceCount() const { return m_instances.getCount(); }
    // The first listed object whose class is `descriptor` or derives from it, with its own class;
    // a null object of class PBase when none (or for a null descriptor).
    PTypedObject getInstanceOfType(const PClassDescriptor* descriptor) const;

    // PE_OUT_OF_MEMORY when the list cannot grow.
    PResult append(const PTypedObject& instance);
    // Every entry of that object goes, each swapped with the last; PE_NOT_FOUND when none.
    PResult removeObject(const PBase* object);
    // Swapped with the last; PE_OUT_OF_RANGE past the end.
    PResult removeAt(uint32_t index);
    // New entries are null objects of class PBase.
    PResult resize(uint32_t count);

    // The class this component type names.
    static const PClassDescriptor& getInstancesClass();
    static void reflectRegister();

    PArray<PTypedObject> m_instances;
};

} // namespace Plinth
