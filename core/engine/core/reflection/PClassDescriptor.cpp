#include "engine/core/reflection/PClassDescriptor.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <numeric>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PClassStaticData.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PNamespace.h"

namespace Plinth {

namespace {

// Indices are dense in construction order; the last one issued comes back when its class goes.
uint32_t s_classCounter = 0;

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;
using Records = PSimpleDoubleListRange<PClassMember>;

// Masked copies go a cache line of mask at a time; a block size that is no multiple of it is
// repeated in a pattern of up to this many bytes.
constexpr size_t kMaskLine = 64;
constexpr size_t kMaskPatternBytes = 2048;

void copyMaskedVector(unsigned char* destination, const unsigned char* source, const unsigned char* mask)
{
    const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), _mm_and_si128(value, bits));
}

// `byteCount`, a multiple of sixteen, bytes under the same number of mask bytes.
void copyMaskedVectors(unsigned char* destination, const unsigned char* source, const unsigned char* mask,
                       size_t byteCount)
{
    for (size_t at = 0; at < byteCount; at += sizeof(__m128i))
        copyMaskedVector(destination + at, source + at, mask + at);
}

// The same for a whole number of lines: a fixed count of vectors per step, no remainder to test.
void copyMaskedLines(unsigned char* destination, const unsigned char* source, const unsigned char* mask,
                     size_t byteCount)
{
    for (size_t line = 0; line < byteCount; line += kMaskLine) {
#pragma GCC unroll 4
        for (size_t at = line; at < line + kMaskLine; at += sizeof(__m128i))
            copyMaskedVector(destination + at, source + at, mask + at);
    }
}

// One block: its whole vectors, then the bytes after them.
void copyMaskedBlock(unsigned char* destination, const unsigned char* source, const unsigned char* mask, size_t size)
{
    const size_t vectorBytes = size - size % sizeof(__m128i);
    copyMaskedVectors(destination, source, mask, vectorBytes);
    for (size_t i = vectorBytes; i < size; ++i)
        destination[i] = source[i] & mask[i];
}

const PClassMember* findInList(const PClassDescriptor::MemberList& list, const char* name)
{
    for (const PClassMember* entry : Records(list)) {
        if (entry->hasName(name))
            return entry;
    }
    return nullptr;
}

template <class Record>
const Record* findInHierarchy(const PClassDescriptor* descriptor, const PClassDescriptor::MemberList& (PClassDescriptor::*list)() const,
                              const char* name)
{
    for (; descriptor; descriptor = descriptor->getParent()) {
        if (const PClassMember* entry = findInList((descriptor->*list)(), name))
            return static_cast<const Record*>(entry);
    }
    return nullptr;
}

void appendUnlessNamed(PClassDescriptor::MemberList& list, PClassMember& record)
{
    if (!record.isLinked() && !findInList(list, record.m_name))
        PSimpleDoubleList::append(list, static_cast<PSimpleDoubleListElement<PClassMember>&>(record));
}

// Run-time bindings own their record and name; the others are static objects.
void unlinkBindings(PClassDescriptor::MemberList& list)
{
    while (list.isLinked()) {
        auto* record = static_cast<PClassMethod*>(static_cast<PClassMember*>(list.m_next));
        record->unlink();
        if (record->m_flags & PClassMember::OwnsName) {
            freeBytes(const_cast<char*>(record->m_name));
            delete record;
        }
    }
}

void unlinkAll(PClassDescriptor::MemberList& list)
{
    while (list.isLinked())
        list.m_next->unlink();
}

// The copy walk: the source decides what is visited; without a destination nothing is copied.
void copyMembers(const PClassDescriptor* descriptor, void* destination, const void* source, bool withAncestors = true)
{
    if (!destination)
        return;
    for (; descriptor; descriptor = withAncestors ? descriptor->getParent() : nullptr) {
        for (const PClassDataMember* member : DataMembers(descriptor->getDataMembers())) {
            const uint32_t kind = member->getArrayKind();
            const PClassDataMemberArray* array = member->asArray();
            uint32_t count = member->getFixedCount();
            if (kind >= PClassDataMember::DynamicArray) {
                count = array->getElementCount(source);
                array->setElements(destination, const_cast<void*>(array->getElementsConst(source)), int32_t(count));
                // The embedded objects of a container now live in the source's storage.
                if (kind != PClassDataMember::DynamicArray)
                    continue;
            }
            const PClassDescriptor* memberClass = member->m_type->asClassDescriptor();
            const bool isPointer = (member->m_flags & PClassDataMember::IsPointer) != 0;
            if (kind != PClassDataMember::DynamicArray && (!memberClass || isPointer)) {
                const uint32_t elementSize = isPointer ? uint32_t(sizeof(void*)) : member->m_type->getSize();
                memcpy(member->getAddress(destination), member->getAddress(source), size_t(count) * elementSize);
                continue;
            }
            if (!memberClass || isPointer)
                continue;
            if (kind == PClassDataMember::DynamicArray &&
                (!(member->m_flags & PClassDataMember::StoredInObject) || count != 1))
                continue;
            auto* destinationElement = static_cast<unsigned char*>(member->getAddress(destination));
            auto* sourceElement = static_cast<const unsigned char*>(member->getAddress(source));
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t step = i * memberClass->getSize();
                copyMembers(memberClass, destinationElement + memberClass->getOffsetToBase() + step,
                            sourceElement + memberClass->getOffsetToBase() + step);
            }
        }
    }
}

} // namespace

PClassDescriptor::PClassDescriptor(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment,
                                   const PClassDescriptor* parent, int32_t offsetFromParent)
    : PType(name, size, alignment), m_namespace(owner), m_parent(parent), m_defaultBuffer(nullptr),
      m_validationBuffer(nullptr), m_writeMaskBuffer(nullptr), m_fallbackObject(nullptr), m_instanceExtraSize(0),
      m_instanceExtraAlignment(0), m_classIndex(s_classCounter++), m_hierarchyIndex(-1),
      m_offsetFromParent(offsetFromParent), m_offsetToBase(0), m_offsetToBaseInAllocatedBlock(0), m_flags(0),
      m_compiledAlignment(0), m_constructsInPlace(false)
{
}

PClassDescriptor::PClassDescriptor(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment)
    : PClassDescriptor(owner, name, size, alignment, nullptr, 0)
{
}

PClassDescriptor::~PClassDescriptor()
{
    if (m_classIndex + 1 == s_classCounter)
        --s_classCounter;
    if (isLinked())
        PNamespace::removeClass(*this);
    unlinkBindings(m_methods);
    unlinkBindings(m_staticFunctions);
    unlinkAll(m_dataMembers);
    unlinkAll(m_staticData);
    removeAllAnnotations();
}

bool PClassDescriptor::endianSwap(void*, bool) const { return false; }

PResult PClassDescriptor::addDataMember(PClassDataMember* member, const PClassLayoutInterface* layout)
{
    // The whole extent must lie inside one allocated block of the class.
    const int64_t start = int64_t(member->m_offset) - m_offsetToBase + m_offsetToBaseInAllocatedBlock;
    const int64_t end = start + int64_t(member->getExtent(layout));
    if (start < 0 || end > int64_t(m_size))
        return PE_INVALID_ARGUMENT;
    if (!member->m_name)
        return PE_NOT_INITIALISED;
    if (findDataMember(member->m_name))
        return PE_DUPLICATE_NAME;
    PSimpleDoubleList::append(m_dataMembers, static_cast<PSimpleDoubleListElement<PClassMember>&>(*member));
    return PE_OK;
}

void PClassDescriptor::removeDataMember(PClassDataMember* member) { member->unlink(); }

bool PClassDescriptor::constructInstance(void*) const { return false; }

int32_t PClassDescriptor::scriptIndex(void*, lua_State*, const char*) const { return -1; }

PResult PClassDescriptor::fixupInstance(PInstanceList&) const { return PE_OK; }

void PClassDescriptor::initialiseFromHeader(void*, PIChildClassVisitor&) const {}

void PClassDescriptor::setInstanceExtraSize(uint32_t size, uint32_t alignment)
{
    m_instanceExtraSize = size;
    m_instanceExtraAlignment = alignment;
}

void* PClassDescriptor::getFallbackObject() const
{
    if (m_fallbackObject)
        return m_fallbackObject;
    ensureImages();
    if (!m_defaultBuffer)
        return nullptr;
    const_cast<PClassDescriptor*>(this)->m_flags |= FallbackHandedOut;
    return m_defaultBuffer + m_offsetToBaseInAllocatedBlock;
}

void PClassDescriptor::setFallbackObject(void* base)
{
    if (m_flags & FallbackHandedOut) {
        PError::report(PChannel::Warning,
                       "Setting fallback object after it the default buffer has already been used as a fallback. "
                       "This may lead to inconsistencies. You need to call setFallbackObject() before "
                       "getFallbackObject() is called.\n");
    }
    m_fallbackObject = base;
}

const PClassDataMember* PClassDescriptor::findDataMember(const char* name) const
{
    return findInHierarchy<PClassDataMember>(this, &PClassDescriptor::getDataMembers, name);
}

const PClassMethod* PClassDescriptor::findMethod(const char* name) const
{
    return static_cast<const PClassMethod*>(findInList(m_methods, name));
}

const PClassMethod* PClassDescriptor::findMethodInHierarchy(const char* name) const
{
    return findInHierarchy<PClassMethod>(this, &PClassDescriptor::getMethods, name);
}

const PClassMethod* PClassDescriptor::findFunction(const char* name) const
{
    return static_cast<const PClassMethod*>(findInList(m_staticFunctions, name));
}

const PClassMethod* PClassDescriptor::findFunctionInHierarchy(const char* name) const
{
    return findInHierarchy<PClassMethod>(this, &PClassDescriptor::getStaticFunctions, name);
}

const PClassStaticData* PClassDescriptor::findStaticData(const char* name) const
{
    return findInHierarchy<PClassStaticData>(this, &PClassDescriptor::getStaticData, name);
}

void PClassDescriptor::addMethod(PClassMethod& method) { appendUnlessNamed(m_methods, method); }

void PClassDescriptor::addStaticFunction(PClassMethod& function) { appendUnlessNamed(m_staticFunctions, function); }

void PClassDescriptor::addStaticData(PClassStaticData& datum) { appendUnlessNamed(m_staticData, datum); }

bool PClassDescriptor::isTypeOf(const PClassDescriptor& other) const
{
    for (const PClassDescriptor* descriptor = this; descriptor; descriptor = descriptor->m_parent) {
        if (descriptor == &other)
            return true;
    }
    return false;
}

void PClassDescriptor::endianSwapInstance(void* base, bool toNative) const
{
    // An element block kept in the object is counted by other members (a shared array's slot by
    // its count word, wherever it stands in the class), which must be native while the block is
    // swapped: blocks go last on the way in and first on the way out.
    for (const bool blocks : {!toNative, toNative}) {
        for (const PClassDescriptor* descriptor = this; descriptor; descriptor = descriptor->m_parent) {
            for (const PClassDataMember* member : DataMembers(descriptor->m_dataMembers, !toNative)) {
                const uint32_t kind = member->getArrayKind();
                if (member->isHeldThroughPointer() || (kind == PClassDataMember::DynamicArray) != blocks)
                    continue;
                uint32_t count = member->getFixedCount();
                if (kind == PClassDataMember::DynamicArray) {
                    count = member->asArray()->getElementCount(base);
                    if (count != 1)
                        continue;
                }
                void* address = kind == PClassDataMember::FixedSizeArray ? member->asArray()->getElements(base)
                                                                         : member->getAddress(base);
                member->getTypeForObject(base)->endianSwapArray(address, count, toNative);
            }
        }
    }
}

void PClassDescriptor::copyWithWriteMask(void* destinationBlock, const void* sourceBlock) const
{
    copyWithWriteMask(destinationBlock, sourceBlock, 1);
}

void PClassDescriptor::copyWithWriteMask(void* destinationBlocks, const void* sourceBlocks, uint32_t count) const
{
    auto* destination = static_cast<unsigned char*>(destinationBlocks);
    const auto* source = static_cast<const unsigned char*>(sourceBlocks);
    const unsigned char* mask = getWriteMaskBuffer();
    if (!mask) {
        memcpy(destination, source, size_t(count) * m_size);
    } else {
        // A run of blocks is one stretch under a mask that repeats every `period` bytes, a whole
        // number of cache lines: it goes through sixteen bytes at a time with no step per block.
        // Blocks that do not fill a whole period go one at a time.
        const size_t size = m_size;
        const size_t period = size ? size * kMaskLine / std::gcd(size, kMaskLine) : 0;
        const size_t total = count * size;
        size_t periodBytes = 0;
        alignas(16) unsigned char repeated[kMaskPatternBytes];
        if (period && period <= kMaskPatternBytes && total >= 2 * period) {
            const unsigned char* pattern = mask;
            if (period != size) {
                for (size_t filled = 0; filled < period; filled += size)
                    memcpy(repeated + filled, mask, size);
                pattern = repeated;
            }
            periodBytes = total - total % period;
            for (size_t at = 0; at < periodBytes; at += period)
                copyMaskedLines(destination + at, source + at, pattern, period);
        }
        for (size_t at = periodBytes; at < total; at += size)
            copyMaskedBlock(destination + at, source + at, mask, size);
    }
    if (!(m_flags & HasSharrayMember))
        return;
    for (uint32_t k = 0; k < count; ++k)
        clearSharrayWords(destination + size_t(k) * m_size + m_offsetToBaseInAllocatedBlock);
}

void PClassDescriptor::clearSharrayWords(void* destinationBase) const
{
    for (const PClassDescriptor* descriptor = this; descriptor; descriptor = descriptor->m_parent) {
        for (const PClassDataMember* member : DataMembers(descriptor->m_dataMembers)) {
            if (member->getArrayKind() != PClassDataMember::PlinthSharray)
                continue;
            const PClassDataMemberArray& array = *member->asArray();
            const uint32_t count = array.getElementCount(destinationBase);
            const PClassDescriptor* container = member->m_type->asClassDescriptor();
            const PClassDataMember* word = container ? container->findDataMember("m_u") : nullptr;
            if (!word)
                continue;
            // The word holds an element or the elements' address: it is at least a pointer wide.
            const uint32_t size = (word->m_flags & PClassDataMember::IsPointer)
                                      ? uint32_t(sizeof(void*))
                                      : std::max<uint32_t>(word->m_type->getSize(), sizeof(void*));
            void* containerBase = static_cast<unsigned char*>(member->getAddress(destinationBase)) +
                                  container->getOffsetToBase();
            // A single element lies in the word itself; the bytes past it may still hold an
            // address of former elements.
            const PType* element = array.getElementType();
            const uint32_t kept = count == 1 ? std::min(size, element ? element->getSize() : size) : 0;
            memset(static_cast<unsigned char*>(word->getAddress(containerBase)) + kept, 0, size - kept);
        }
    }
}

void PClassDescriptor::forEachDataMember(void* destinationBase, const void* sourceBase) const
{
    copyMembers(this, destinationBase, sourceBase);
}

void PClassDescriptor::forEachOwnDataMember(void* destinationBase, const void* sourceBase) const
{
    copyMembers(this, destinationBase, sourceBase, false);
}

void PClassDescriptor::addToNamespace()
{
    if (m_namespace)
        m_namespace->addClass(*this);
    m_flags |= Registered;
    if ((m_flags & RuntimeClass) && PType::findType(m_name) != this) {
        // A descriptor read from a file may carry stale node words.
        makeSelfLinked();
        m_hash = 0;
        m_key = nullptr;
        PType::registerType(this);
    }
}

void PClassDescriptor::computeOffsets()
{
    const PClassDescriptor* base = &getClassDescriptorFor<PBase>();
    int32_t offsetToBase = 0;
    for (const PClassDescriptor* descriptor = this; descriptor && descriptor != base; descriptor = descriptor->m_parent)
        offsetToBase += descriptor->m_offsetFromParent;
    m_offsetToBase = offsetToBase;
    m_offsetToBaseInAllocatedBlock =
        (m_parent ? m_parent->m_offsetToBaseInAllocatedBlock : 0) + std::max<int32_t>(m_offsetFromParent, 0);
}

uint32_t PClassDescriptor::getClassCounter() { return s_classCounter; }

uint32_t PClassDescriptor::takeClassIndex() { return s_classCounter++; }

} // namespace Plinth
