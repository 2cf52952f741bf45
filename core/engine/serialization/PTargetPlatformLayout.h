#pragma once
// Class layouts of platforms a save may write for other than the running one: each is a packed
// namespace that describes the platform's classes, matched by name against the running classes.
// A save whose platform identifier has a registered layout answers pointer sizes and the sizes and
// alignments of the classes it describes from it, and stores run-time classes laid out that way.
#include <cstdint>

#include "engine/serialization/PByteArray.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/serialization/PLoadedNamespace.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PSerialization {
class PInstanceListTable;
}

namespace Plinth::PSerialization::PBinary::PInternal {

class PTargetPlatformLayout : public PMemoryBase {
public:
    PTargetPlatformLayout(uint32_t platformID, uint32_t description);
    PTargetPlatformLayout(const PTargetPlatformLayout&) = delete;
    PTargetPlatformLayout& operator=(const PTargetPlatformLayout&) = delete;

    // Takes a copy of the namespace (native order afterwards) and matches it against the global
    // namespace: PE_UNKNOWN_ERROR when the copy fails its framing check, PE_OUT_OF_MEMORY.
    PResult build(const uint8_t* packedNamespace, uint32_t size);

    uint32_t getPlatformID() const { return m_platformID; }
    uint32_t getDescription() const { return m_description; }
    // The width of the platform's pointer slots: that of its stored pointer members, the running
    // program's when it describes none.
    uint32_t getPointerSize() const { return m_pointerSize; }
    // The platform's record of a running class, or null when it does not describe it.
    const PLoadedClass* findClass(const PClassDescriptor& classDescriptor) const;

    PTargetPlatformLayout* m_next = nullptr;

private:
    PByteArray m_packedNamespace;
    PLoadedNamespace m_namespace;
    uint32_t m_platformID;
    uint32_t m_description;
    uint32_t m_pointerSize;
};

// PE_DUPLICATE_NAME when the platform has a layout already (the first one stays),
// PE_OUT_OF_MEMORY, PE_UNKNOWN_ERROR when the namespace fails its check (nothing is registered).
PResult registerTargetPlatformLayout(uint32_t platformID, uint32_t description, const PByteArray& packedNamespace);
const PTargetPlatformLayout* findTargetPlatformLayout(uint32_t platformID);
// The serialization module's stop frees every layout.
void releaseTargetPlatformLayouts();

// The layout a save writes in: a target platform's when it has one, else the running program's.
// With an instance list table attached, addresses inside gathered lists that a conversion
// replaced translate to the same place in the replacement objects.
class PSerializedClassLayoutInterface : public PClassLayoutInterface {
public:
    explicit PSerializedClassLayoutInterface(const PTargetPlatformLayout* target) : m_target(target) {}

    void setInstanceListTable(const PInstanceListTable* table) { m_table = table; }
    const PTargetPlatformLayout* getTarget() const { return m_target; }

    uint32_t pointerSize() const override;
    uint32_t classSize(const PClassDescriptor& classDescriptor) const override;
    uint32_t classAlignment(const PClassDescriptor& classDescriptor) const override;
    // The address itself and no class when no replaced list holds it.
    void translateAddress(void* address, void** remapped, const PClassDescriptor** classDescriptor) const override;
    void translateMemberAddress(const void* address, const void** remapped,
                           const PClassDescriptor** classDescriptor) const override;

private:
    const PTargetPlatformLayout* m_target;
    const PInstanceListTable* m_table = nullptr;
};

} // namespace Plinth::PSerialization::PBinary::PInternal
