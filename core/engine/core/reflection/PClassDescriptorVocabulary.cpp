/*
 * Describes classes that have a name, size and images of their own but borrow their behaviour.
 * Construction and destruction go to the layout class, script lookup and fixup to the parent. The
 * kind flags given at creation decide whether construction is attempted at all.
 */
#include "engine/core/reflection/PClassDescriptorVocabulary.h"

#include "engine/core/reflection/PNamespace.h"

namespace Plinth {

PClassDescriptorVocabulary::PClassDescriptorVocabulary(const char* name, const PClassDescriptor& parent,
                                                       const PClassDescriptor& layoutClass, uint32_t size,
                                                       uint32_t alignment, uint32_t kindFlags, unsigned char* images)
    : PClassDescriptor(&PNamespace::GetGlobalNamespace(), name, size, alignment, &parent, 0),
      m_layoutClass(&layoutClass)
{
    // Assigned rather than added, so flags set by the base constructor are dropped. The images
    // storage must hold three images of imageSize(size) bytes in a row.
    m_flags = kindFlags;
    setDefaultBuffer(images);
    setValidationBuffer(images + imageSize(size));
    setWriteMaskBuffer(images + 2 * imageSize(size));
}

bool PClassDescriptorVocabulary::endianSwap(void* base, bool toNative) const
{
    endianSwapInstance(base, toNative);
    return true;
}

bool PClassDescriptorVocabulary::constructInstance(void* blockStart) const
{
    // On this refusal buildDefaultImage puts a class without default constructor together from its
    // parent's and members' images.
    if (m_flags & (Abstract | NoDefaultConstructor))
        return false;
    // A class of size 0 has nothing to build, so the layout class is not asked.
    return m_size == 0 || m_layoutClass->constructInstance(blockStart);
}

bool PClassDescriptorVocabulary::destructInstance(void* base) const
{
    return m_size == 0 || m_layoutClass->destructInstance(base);
}

void PClassDescriptorVocabulary::registerClass()
{
    // The type registry is entered before the namespace, the same order runRegisterHook keeps.
    PType::registerType(this);
    addToNamespace();
}

int32_t PClassDescriptorVocabulary::scriptIndex(void* base, lua_State* state, const char* name) const
{
    return m_parent->scriptIndex(base, state, name);
}

PResult PClassDescriptorVocabulary::fixupInstance(PInstanceList& instanceList) const
{
    return m_parent->fixupInstance(instanceList);
}

uint32_t PClassDescriptorVocabulary::getKindFlags(PVocabularyClassKind kind)
{
    switch (kind) {
    case PVocabularyClassKind::Abstract:
        return Abstract;
    case PVocabularyClassKind::WithoutDefaultConstructor:
        return NoDefaultConstructor;
    case PVocabularyClassKind::Header:
        return HeaderClass;
    case PVocabularyClassKind::HeaderWithoutDefaultConstructor:
        return HeaderClass | NoDefaultConstructor;
    case PVocabularyClassKind::Base:
    case PVocabularyClassKind::Concrete:
        break;
    }
    return 0;
}

} // namespace Plinth
