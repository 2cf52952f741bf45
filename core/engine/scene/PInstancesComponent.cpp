/*
 * Keeps an entity's objects in one array of object and class pairs and registers the component
 * with its script methods. Lookups answer a pair by value, with a default pair standing for "not
 * found", so callers test the object rather than a result code. Removal goes through removeAt,
 * which does not keep the order, so an index is good only until the next removal.
 */
#include "engine/scene/PInstancesComponent.h"

#include <utility>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"

namespace Plinth {

PLINTH_CLASS_DESCRIPTOR(s_instancesDescriptor,
                        PCompiledClassDescriptor<PInstancesComponent, PComponent>("PInstancesComponent"));

const PClassDescriptor& PInstancesComponent::getInstancesClass() { return s_instancesDescriptor; }

void PInstancesComponent::reflectRegister()
{
    PClassDescriptor& descriptor = s_instancesDescriptor;
    bindMethod<"getInstances", &PInstancesComponent::getInstances>(descriptor);
    bindMethod<"getInstance", &PInstancesComponent::getInstance>(descriptor);
    bindMethod<"getInstanceCount", &PInstancesComponent::getInstanceCount>(descriptor);
    bindMethod<"getInstanceOfType", &PInstancesComponent::getInstanceOfType>(descriptor);
    getClassDescriptorFor<PArray<PTypedObject>>("PArray<PTypedObject>");
    bindMember<"m_instances", &PInstancesComponent::m_instances>(descriptor);
}

PInstancesComponent::PInstancesComponent() { initialiseBase(getInstancesClass()); }

PTypedObject PInstancesComponent::getInstance(uint32_t index) const
{
    return index < m_instances.getCount() ? m_instances[index] : PTypedObject();
}

PTypedObject PInstancesComponent::getInstanceOfType(const PClassDescriptor* descriptor) const
{
    if (!descriptor)
        return PTypedObject();
    for (uint32_t i = 0; i < m_instances.getCount(); ++i) {
        const PTypedObject& instance = m_instances[i];
        // An entry without a class is passed over, as isTypeOf is called through that pointer.
        if (instance.m_classDescriptor && instance.m_classDescriptor->isTypeOf(*descriptor))
            return instance;
    }
    return PTypedObject();
}

PResult PInstancesComponent::append(const PTypedObject& instance) { return m_instances.append(instance); }

PResult PInstancesComponent::removeAt(uint32_t index)
{
    const uint32_t count = m_instances.getCount();
    // An empty list refuses index 0 here too, so count - 1 below cannot wrap.
    if (index >= count)
        return PE_OUT_OF_RANGE;
    // Removing index 1 from A B C D gives A D C B and then A D C, without shifting the rest.
    std::swap(m_instances[index], m_instances[count - 1]);
    return m_instances.resize(count - 1);
}

PResult PInstancesComponent::removeObject(const PBase* object)
{
    bool removed = false;
    // The count is read again on each turn because removeAt shrinks the list. Removing X from X Y
    // X leaves X Y, then Y, with i still at 0.
    for (uint32_t i = 0; i < m_instances.getCount();) {
        if (m_instances[i].m_object != object) {
            ++i;
            continue;
        }
        // The last entry moves into this place and is looked at next.
        removeAt(i);
        removed = true;
    }
    return removed ? PE_OK : PE_NOT_FOUND;
}

PResult PInstancesComponent::resize(uint32_t count) { return m_instances.resize(count); }

} // namespace Plinth
