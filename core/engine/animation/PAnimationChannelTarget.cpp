/*
 * Records where an animated value should land and compares such records. Each public setter
 * rejects a null name, and the data member, method and function setters also look the name up in
 * the class descriptor and warn when it is not there. They all end in setTarget, which copies the
 * name and then fills the remaining fields. No object is searched or written here: the stored
 * classes, objects, name and index are what the binds later read.
 */
#include "engine/animation/PAnimationChannelTarget.h"

#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PMaterial.h"

namespace Plinth::PAnimation {

// Holds the reflected description of the class; it lists no members until reflectRegister has run.
PLINTH_CLASS_DESCRIPTOR(s_channelTargetDescriptor,
                        PCompiledClassDescriptor<PAnimationChannelTarget>("PAnimationChannelTarget"));

namespace {

// A null class yields empty text, so the warning's %s is given a string even when the caller
// passed no class.
const char* classNameOf(const PClassDescriptor* classDescriptor)
{
    return classDescriptor ? classDescriptor->getName() : "";
}

// Every component is a member of the class reached so far; an empty path, an empty component and a
// trailing '.' fail.
bool isRegisteredMemberPath(const PClassDescriptor* classDescriptor, const char* path)
{
    std::string component;
    // The loop has no end test of its own: the terminating zero closes the last component just as
    // a '.' closes the others, and one of the returns below is then taken.
    for (const char* at = path;; ++at) {
        if (*at != '.' && *at != '\0') {
            component += *at;
            continue;
        }
        const PClassDataMember* member = classDescriptor ? classDescriptor->findDataMember(component.c_str()) : nullptr;
        if (component.empty() || !member)
            return false;
        if (*at == '\0')
            return true;
        // A member whose type is not a class leaves null here, so a path that goes on past it
        // fails at its next component.
        classDescriptor = member->m_type ? member->m_type->asClassDescriptor() : nullptr;
        component.clear();
    }
}

// Only warns and returns nothing, so a caller cannot stop on it; a target may therefore hold a
// name that no bind will find.
void reportUnregistered(bool registered, const char* kind, const char* name, const PClassDescriptor* classDescriptor)
{
    if (!registered)
        PError::report(PChannel::Warning, "Setting animation channel to target unregistered %s '%s' in class '%s'\n",
                       kind, name, classNameOf(classDescriptor));
}

} // namespace

// The class starts at the root descriptor and not at null because getTargetObjectType dereferences
// it.
PAnimationChannelTarget::PAnimationChannelTarget() : m_instanceObjectType(&getClassDescriptorFor<PBase>()) {}

bool PAnimationChannelTarget::operator==(const PAnimationChannelTarget& other) const
{
    // Classes and objects are compared by address, so two targets on different objects with
    // identical contents are unequal.
    return m_instanceObjectType == other.m_instanceObjectType && m_instanceObject == other.m_instanceObject &&
           m_baseObjectType == other.m_baseObjectType && m_baseObject == other.m_baseObject &&
           m_type == other.m_type && m_index == other.m_index && m_name == other.m_name.getText();
}

PResult PAnimationChannelTarget::setTarget(PAnimationChannelTargetType type, const PClassDescriptor* instanceClass,
                                           PBase* instance, const PClassDescriptor* baseClass, PBase* base,
                                           const char* name, uint32_t index)
{
    // Copying the name is the one step that can fail, so it comes before the first assignment;
    // placed later, a failure would leave the new class and object beside the old name.
    if (const PResult result = m_name.set(name); result != PE_OK)
        return result;
    m_type = type;
    m_instanceObjectType = instanceClass;
    m_instanceObject = instance;
    m_baseObjectType = baseClass;
    m_baseObject = base;
    m_index = index;
    return PE_OK;
}

PResult PAnimationChannelTarget::setDataMemberTarget(const PClassDescriptor* classDescriptor, PBase* object,
                                                     const char* memberPath, uint32_t index)
{
    // The short form has no base object, which differs from the mesh and pose case where the base
    // records the skeleton.
    return setDataMemberTarget(classDescriptor, object, nullptr, nullptr, memberPath, index);
}

PResult PAnimationChannelTarget::setDataMemberTarget(const PClassDescriptor* instanceClass, PBase* instance,
                                                     const PClassDescriptor* baseClass, PBase* base,
                                                     const char* memberPath, uint32_t index)
{
    if (!memberPath)
        return PE_NULL_POINTER;
    // The path is checked against the instance class only; the base class and base object are
    // stored unchecked.
    reportUnregistered(isRegisteredMemberPath(instanceClass, memberPath), "member", memberPath, instanceClass);
    return setTarget(PE_ANIMATION_TARGET_DATA_MEMBER, instanceClass, instance, baseClass, base, memberPath, index);
}

PResult PAnimationChannelTarget::setMethodTarget(const PClassDescriptor* classDescriptor, PBase* object,
                                                 const char* methodName, uint32_t index)
{
    if (!methodName)
        return PE_NULL_POINTER;
    // A null class counts as not registered, so it leads to the warning and not to a lookup
    // through null.
    reportUnregistered(classDescriptor && classDescriptor->findMethodInHierarchy(methodName), "method", methodName,
                       classDescriptor);
    return setTarget(PE_ANIMATION_TARGET_METHOD, classDescriptor, object, nullptr, nullptr, methodName, index);
}

PResult PAnimationChannelTarget::setFunctionTarget(const PClassDescriptor* classDescriptor, PBase* object,
                                                   const char* functionName, uint32_t index)
{
    if (!functionName)
        return PE_NULL_POINTER;
    reportUnregistered(classDescriptor && classDescriptor->findFunctionInHierarchy(functionName), "function",
                       functionName, classDescriptor);
    return setTarget(PE_ANIMATION_TARGET_FUNCTION, classDescriptor, object, nullptr, nullptr, functionName, index);
}

PResult PAnimationChannelTarget::setSceneTarget(const PClassDescriptor* nodeClass, const char* nodeName)
{
    if (!nodeName)
        return PE_NULL_POINTER;
    // No object is stored, since a scene bind finds the node or joint by name, and the index is
    // fixed at 0.
    return setTarget(PE_ANIMATION_TARGET_SCENE, nodeClass, nullptr, nullptr, nullptr, nodeName, 0);
}

PResult PAnimationChannelTarget::setShaderParameterTarget(PRendering::PMaterial* material, const char* parameterName,
                                                          uint32_t index)
{
    if (!parameterName)
        return PE_NULL_POINTER;
    // The variant is read from the material now, so a variant assigned to the material later does
    // not show up in this target. A null material still records both classes, with null objects.
    return setTarget(PE_ANIMATION_TARGET_SHADER_PARAMETER, &getClassDescriptorFor<PRendering::PMaterial>(), material,
                     &getClassDescriptorFor<PRendering::PEffectVariant>(),
                     material ? material->m_effectVariant : nullptr, parameterName, index);
}

PResult PAnimationChannelTarget::setShaderParameterTarget(PRendering::PEffectVariant* effectVariant,
                                                          const char* parameterName, uint32_t index)
{
    if (!parameterName)
        return PE_NULL_POINTER;
    // The instance class is the material class even though no material is known. With a null
    // object the target offers no buffer itself, so only a bind that carries its own buffer can
    // resolve it.
    return setTarget(PE_ANIMATION_TARGET_SHADER_PARAMETER, &getClassDescriptorFor<PRendering::PMaterial>(), nullptr,
                     &getClassDescriptorFor<PRendering::PEffectVariant>(), effectVariant, parameterName, index);
}

void PAnimationChannelTarget::reflectRegister()
{
    // The fields and the four getters are registered under their C++ names; the setters are not,
    // so they cannot be found through this descriptor.
    PClassDescriptor& descriptor = s_channelTargetDescriptor;
    using T = PAnimationChannelTarget;
    bindMember<"m_instanceObjectType", &T::m_instanceObjectType>(descriptor);
    bindMember<"m_instanceObject", &T::m_instanceObject>(descriptor);
    bindMember<"m_baseObjectType", &T::m_baseObjectType>(descriptor);
    bindMember<"m_baseObject", &T::m_baseObject>(descriptor);
    bindMember<"m_type", &T::m_type>(descriptor);
    bindMember<"m_name", &T::m_name>(descriptor);
    bindMember<"m_index", &T::m_index>(descriptor);
    bindMethod<"getTargetObjectType", &T::getTargetObjectType>(descriptor);
    bindMethod<"getTargetBaseObjectType", &T::getTargetBaseObjectType>(descriptor);
    bindMethod<"getTargetName", &T::getTargetName>(descriptor);
    bindMethod<"getTargetIndex", &T::getTargetIndex>(descriptor);
}

} // namespace Plinth::PAnimation
