/*
 * Describes the locator to the reflection system, with its matrix, name and shape as data members
 * and the matrix and name accessors as bound methods, and gives a new locator its default shape.
 */
#include "engine/scene/PLocator.h"

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/vocabulary/PLocatorShapeType.h"

namespace Plinth::PGameplay {

namespace {

PCompiledClassDescriptor<PLocator> s_locatorDescriptor("PLocator");

} // namespace

PClassDescriptor& getStaticClassDescriptor(PClassTag<PLocator>) { return s_locatorDescriptor; }

// The default shape is found by its name, so "Cross" has to match the name of an entry in
// PLocatorShapeType.
PLocator::PLocator() : m_shapeType(PLocatorShapeType::findByName("Cross")) {}

const char* PLocator::getName() const
{
    const char* text = m_name.getText();
    // Unset and empty names both answer null, so a caller needs one test for "no name".
    return text && *text ? text : nullptr;
}

void PLocator::reflectRegister()
{
    PClassDescriptor& descriptor = s_locatorDescriptor;
    PType::registerType(&descriptor);
    constexpr uint32_t kPointer = PClassDataMember::IsPointer;
    // The matrix and the shape are registered as pointers, while m_name lies in the locator itself
    // and has no flag.
    static PClassDataMember matrix(&descriptor, &getClassDescriptorFor<PWorldMatrix>(), "m_localToWorldMatrix",
                                   memberOffsetOf(&PLocator::m_localToWorldMatrix), kPointer);
    static PClassDataMember name(&descriptor, &getClassDescriptorFor<PString>(), "m_name",
                                 memberOffsetOf(&PLocator::m_name), 0);
    static PClassDataMember shape(&descriptor, &getNamedSemanticDescriptorFor<PLocatorShapeType>(), "m_shapeType",
                                  memberOffsetOf(&PLocator::m_shapeType), kPointer);
    bindMethod<"getLocalToWorldMatrix", &PLocator::getLocalToWorldMatrix>(descriptor);
    bindMethod<"setLocalToWorldMatrix", &PLocator::setLocalToWorldMatrix>(descriptor);
    bindMethod<"getName", &PLocator::getName>(descriptor);
    bindMethod<"setName", &PLocator::setName>(descriptor);
    descriptor.addToNamespace();
}

} // namespace Plinth::PGameplay
