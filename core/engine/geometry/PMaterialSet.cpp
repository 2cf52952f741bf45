#include "engine/geometry/PMaterialSet.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/PUtility.h"

namespace Plinth {

namespace {

// The material class by name: the rendering module's, which starts before this one, when it is
// registered; else the class table's; else, in a program without the rendering module, the root
// class, so that sets still load and save.
PClassDescriptor* materialClass()
{
    if (const PClassDescriptor* registered = PNamespace::GetGlobalNamespace().getClassDescriptor("PMaterial"))
        return const_cast<PClassDescriptor*>(registered);
    if (PClassDescriptor* described = PEngineClassVocabulary::findTableDescriptor("PMaterial"))
        return described;
    return &getClassDescriptorFor<PBase>();
}

// The material array's element class is fixed by its first naming. A set registered before the
// engine starts its modules (the game's layer classes register theirs first) would fix it as the
// root class, while the program's rendering module is yet to register the material: the array
// is then named by the start's own registration, which follows the rendering module's.
bool materialClassSettled()
{
    return PNamespace::GetGlobalNamespace().getClassDescriptor("PMaterial") ||
           PEngineClassVocabulary::findTableDescriptor("PMaterial") || !PUtility::find("Rendering");
}

} // namespace

template <>
PType* getTypeFor<PRendering::PMaterial>()
{
    return materialClass();
}

} // namespace Plinth

namespace Plinth::PGeometry {

PLINTH_CLASS_DESCRIPTOR(s_materialSetDescriptor, PCompiledClassDescriptor<PMaterialSet>("PMaterialSet"));

PResult PMaterialSet::setMaterial(uint32_t index, PRendering::PMaterial* material)
{
    if (index >= m_materials.getCount())
        return PE_OUT_OF_RANGE;
    m_materials[index] = material;
    return PE_OK;
}

PRendering::PMaterial* PMaterialSet::getMaterial(uint32_t index) const
{
    return index < m_materials.getCount() ? m_materials[index] : nullptr;
}

void PMaterialSet::reflectRegister()
{
    PClassDescriptor& descriptor = s_materialSetDescriptor;
    // Stored sets name the material class, which the rendering module may not have registered.
    materialClass()->registerClass();
    if (materialClassSettled())
        getClassDescriptorFor<PSharray<PRendering::PMaterial*>>("PSharray<PMaterial *>");
    bindMember<"m_materials", &PMaterialSet::m_materials>(descriptor, PClassDataMember::HiddenFromScripts);
    bindMethod<"getMaterialCount", &PMaterialSet::getMaterialCount>(descriptor);
}

} // namespace Plinth::PGeometry
