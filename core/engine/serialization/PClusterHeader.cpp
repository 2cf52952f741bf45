/*
 * Builds the reflection data for the cluster file's fixed records, whose fields are all 32-bit
 * words, and gives the file header its starting values. Constant tables pair each word's name with
 * a member pointer. The reflectRegister functions pass a table and the matching class descriptor
 * to one shared template, which constructs the member objects in static storage the first time it
 * runs for that record. Table order sets the registration order, while offsets come from the
 * member pointers, so the two may differ.
 */
#include "engine/serialization/PClusterHeader.h"

#include <new>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth::PSerialization::PBinary {

using PInternal::PInstanceListHeader;

// Each lookup stands in the namespace of its class.
PLINTH_CLASS_DESCRIPTOR(s_headerBaseDescriptor, PCompiledClassDescriptor<PClusterHeaderBase>("PClusterHeaderBase"));
// The second template argument names the parent class. The 18 inherited words are registered on
// the parent's descriptor, and this one receives just its own three.
PLINTH_CLASS_DESCRIPTOR(s_headerD3D11Descriptor,
                        PCompiledClassDescriptor<PClusterHeaderD3D11, PClusterHeaderBase>("PClusterHeaderD3D11"));
// PClusterHeader adds no words and declares no reflectRegister, so that name resolves to the
// inherited PClusterHeaderD3D11 function. The built flag makes a repeated call harmless.
PLINTH_CLASS_DESCRIPTOR(s_headerDescriptor,
                        PCompiledClassDescriptor<PClusterHeader, PClusterHeaderD3D11>("PClusterHeader"));

namespace PInternal {

PLINTH_CLASS_DESCRIPTOR(s_listHeaderDescriptor, PCompiledClassDescriptor<PInstanceListHeader>("PInstanceListHeader"));

} // namespace PInternal

namespace {

template <class Record>
struct WordMember {
    const char* m_name;
    // A member pointer, not a number, so the offset follows the record's declaration if fields
    // move.
    uint32_t Record::*m_member;
};

// Registration order; the file offsets follow the declaration order.
constexpr WordMember<PClusterHeaderBase> HeaderBaseMembers[] = {
    {"m_plinthMarker", &PClusterHeaderBase::m_plinthMarker},
    {"m_size", &PClusterHeaderBase::m_size},
    {"m_instanceListCount", &PClusterHeaderBase::m_instanceListCount},
    {"m_packedNamespaceSize", &PClusterHeaderBase::m_packedNamespaceSize},
    {"m_arrayFixupSize", &PClusterHeaderBase::m_arrayFixupSize},
    {"m_arrayFixupCount", &PClusterHeaderBase::m_arrayFixupCount},
    {"m_pointerFixupSize", &PClusterHeaderBase::m_pointerFixupSize},
    {"m_pointerFixupCount", &PClusterHeaderBase::m_pointerFixupCount},
    {"m_pointerArrayFixupSize", &PClusterHeaderBase::m_pointerArrayFixupSize},
    {"m_pointerArrayFixupCount", &PClusterHeaderBase::m_pointerArrayFixupCount},
    {"m_pointersInArraysCount", &PClusterHeaderBase::m_pointersInArraysCount},
    {"m_userFixupCount", &PClusterHeaderBase::m_userFixupCount},
    {"m_userFixupDataSize", &PClusterHeaderBase::m_userFixupDataSize},
    {"m_totalDataSize", &PClusterHeaderBase::m_totalDataSize},
    {"m_headerClassInstanceCount", &PClusterHeaderBase::m_headerClassInstanceCount},
    {"m_headerClassChildCount", &PClusterHeaderBase::m_headerClassChildCount},
    {"m_platformID", &PClusterHeaderBase::m_platformID},
    {"m_physicsEngineID", &PClusterHeaderBase::m_physicsEngineID},
};
// These follow the 72 bytes of the base, at bytes 72, 76 and 80, which brings the header to 84.
constexpr WordMember<PClusterHeaderD3D11> HeaderD3D11Members[] = {
    {"m_indexBufferSize", &PClusterHeaderD3D11::m_indexBufferSize},
    {"m_vertexBufferSize", &PClusterHeaderD3D11::m_vertexBufferSize},
    {"m_maxTextureBufferSize", &PClusterHeaderD3D11::m_maxTextureBufferSize},
};
// Nine words of 4 bytes give the 36-byte record; here table order and declaration order agree.
constexpr WordMember<PInstanceListHeader> ListHeaderMembers[] = {
    {"m_classID", &PInstanceListHeader::m_classID},
    {"m_count", &PInstanceListHeader::m_count},
    {"m_size", &PInstanceListHeader::m_size},
    {"m_objectsSize", &PInstanceListHeader::m_objectsSize},
    {"m_arraysSize", &PInstanceListHeader::m_arraysSize},
    {"m_pointersInArraysCount", &PInstanceListHeader::m_pointersInArraysCount},
    {"m_arrayFixupCount", &PInstanceListHeader::m_arrayFixupCount},
    {"m_pointerFixupCount", &PInstanceListHeader::m_pointerFixupCount},
    {"m_pointerArrayFixupCount", &PInstanceListHeader::m_pointerArrayFixupCount},
};

// Adds the class's "PUInt32" members, once.
template <class Record, size_t N>
void registerWordClass(PClassDescriptor& descriptor, const WordMember<Record> (&members)[N], uint32_t flags)
{
    // Each Record and N pair gets its own storage and flag. The members are built in raw bytes and
    // their destructors never run, so they stay usable through static destruction.
    alignas(PClassDataMember) static unsigned char storage[N][sizeof(PClassDataMember)];
    static bool built = false;
    if (!built) {
        // For example, m_instanceListCount is registered third but lies at byte 16, behind
        // m_packedNamespaceSize and m_platformID.
        for (size_t i = 0; i < N; ++i)
            new (storage[i]) PClassDataMember(&descriptor, getTypeFor<unsigned int>(), members[i].m_name,
                                              memberOffsetOf(members[i].m_member), flags);
        built = true;
    }
}

} // namespace

// m_size is the full 84 bytes even for a bare 72-byte base object. Platform and physics engine
// start at 0, which matches neither known ID, so a writer must set both.
PClusterHeaderBase::PClusterHeaderBase()
    : m_plinthMarker(PlinthMarker), m_size(ClusterHeaderSize), m_packedNamespaceSize(0), m_platformID(0),
      m_instanceListCount(0), m_arrayFixupSize(0), m_arrayFixupCount(0), m_pointerFixupSize(0),
      m_pointerFixupCount(0), m_pointerArrayFixupSize(0), m_pointerArrayFixupCount(0), m_pointersInArraysCount(0),
      m_userFixupCount(0), m_userFixupDataSize(0), m_totalDataSize(0), m_headerClassInstanceCount(0),
      m_headerClassChildCount(0), m_physicsEngineID(0)
{
}

PClusterHeaderD3D11::PClusterHeaderD3D11() : m_indexBufferSize(0), m_vertexBufferSize(0), m_maxTextureBufferSize(0) {}

void PClusterHeaderBase::reflectRegister()
{
    registerWordClass(s_headerBaseDescriptor, HeaderBaseMembers, PClassDataMember::HiddenFromScripts);
}

// Flags are 0 here, so unlike the other two records' words these are not marked HiddenFromScripts.
void PClusterHeaderD3D11::reflectRegister() { registerWordClass(s_headerD3D11Descriptor, HeaderD3D11Members, 0); }

void PInstanceListHeader::reflectRegister()
{
    // The descriptor's name is found unqualified because a member function's body also searches
    // its class's namespace, PInternal.
    registerWordClass(s_listHeaderDescriptor, ListHeaderMembers, PClassDataMember::HiddenFromScripts);
}

} // namespace Plinth::PSerialization::PBinary
