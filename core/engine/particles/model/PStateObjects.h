#pragma once
// One state object per process of an emitter's list, packed in one block: a 32-byte header, the
// objects from byte 32 on (each at a 16-byte step), then the entry table naming each object's
// class and offset. The offsets are stored in assets and copied into process blocks, so the
// header size and object rounding never change; the entry table holds native entries (the
// header's table sits after its base's byte, so it fills the header exactly).
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
class PClassDescriptor;
} // namespace Plinth

namespace Plinth::PParticle {

class PStateObjectEntry : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PStateObjectEntry);
    static void reflectRegister();

    const PClassDescriptor* m_type = nullptr;
    // From the start of the block, so at least 32.
    uint32_t m_offset = 0;
};

class alignas(32) PStateObjects : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PStateObjects);
    static void reflectRegister();

    static constexpr uint32_t kHeaderSize = 32;
    static constexpr uint32_t kObjectRounding = 16;

    // A block with one object per class, each made from its class default; null for no classes
    // or when memory runs out. In a cluster the cluster owns it; otherwise the caller frees it
    // with release.
    static PStateObjects* create(PCluster* cluster, std::span<const PClassDescriptor* const> classes);
    // A copy with the same classes and offsets, byte-identical objects and a new serial.
    PStateObjects* clone(PCluster* cluster) const;
    // Copies object j of `old` at `oldIndices[j]` into object j when both have the same class;
    // indices of 128 and above, or past the old objects, name none.
    void copyObjectsFrom(const PStateObjects& old, std::span<const char> oldIndices);
    // Frees a heap-made block as memory: the objects inside are not destroyed.
    static void release(PStateObjects* block);

    uint32_t getObjectCount() const { return m_objectTypes.getCount(); }
    // The object of entry `index` when its class is `type` or derives from it; null otherwise or
    // past the entries.
    PBase* getObject(uint32_t index, const PClassDescriptor& type) const;
    // Script methods: null past the entries.
    PBase* getObjectAsBase(uint32_t index) const;
    const PClassDescriptor* getObjectType(uint32_t index) const;

    PArray<PStateObjectEntry> m_objectTypes;
    // Bytes of the state objects (the entry table follows them).
    uint32_t m_additionalSize = 0;
    // Run time: the value of a process-wide counter, one step per block built.
    uint32_t m_serial = 0;
};
static_assert(sizeof(PStateObjects) == PStateObjects::kHeaderSize);

} // namespace Plinth::PParticle
