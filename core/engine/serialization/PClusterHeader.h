#pragma once
// The two fixed records of a cluster file: the 84-byte file header and the 36-byte header of each
// stored instance list. Both are reflected classes, so that a file's packed namespace describes
// them and a header of another size or byte order is converted like any object.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PSerialization::PBinary {

// "TNLP" in a little-endian file.
constexpr uint32_t PlinthMarker = 0x504C4E54;
// D, X, 1, 1: the Direct3D 11 platform, the only one the program reads and writes.
constexpr uint32_t PlatformIDD3D11 = 0x44583131;
// B, L, L, T: the physics engine the program is built with.
constexpr uint32_t PhysicsEngineID = 0x424C4C54;
constexpr uint32_t ClusterHeaderSize = 84;

class PClusterHeaderBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PClusterHeaderBase);

    // The marker and the header size; every other word 0.
    PClusterHeaderBase();

    uint32_t m_plinthMarker;
    uint32_t m_size;
    uint32_t m_packedNamespaceSize;
    uint32_t m_platformID;
    uint32_t m_instanceListCount;
    uint32_t m_arrayFixupSize;
    uint32_t m_arrayFixupCount;
    uint32_t m_pointerFixupSize;
    uint32_t m_pointerFixupCount;
    uint32_t m_pointerArrayFixupSize;
    uint32_t m_pointerArrayFixupCount;
    uint32_t m_pointersInArraysCount;
    uint32_t m_userFixupCount;
    uint32_t m_userFixupDataSize;
    uint32_t m_totalDataSize;
    uint32_t m_headerClassInstanceCount;
    uint32_t m_headerClassChildCount;
    uint32_t m_physicsEngineID;

    static void reflectRegister();
};

class PClusterHeaderD3D11 : public PClusterHeaderBase {
public:
    PLINTH_REFLECTED_CLASS(PClusterHeaderD3D11);

    PClusterHeaderD3D11();

    uint32_t m_indexBufferSize;
    uint32_t m_vertexBufferSize;
    // The loader reads texture images through one buffer of twice this many bytes.
    uint32_t m_maxTextureBufferSize;

    static void reflectRegister();
};

class PClusterHeader : public PClusterHeaderD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PClusterHeader);
};

static_assert(sizeof(PClusterHeaderBase) == 72 && sizeof(PClusterHeader) == ClusterHeaderSize);

namespace PInternal {

class PInstanceListHeader : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PInstanceListHeader);

    // Class entry number (from 1) in the packed namespace.
    uint32_t m_classID;
    uint32_t m_count;
    // m_objectsSize + m_arraysSize.
    uint32_t m_size;
    uint32_t m_objectsSize;
    uint32_t m_arraysSize;
    uint32_t m_pointersInArraysCount;
    uint32_t m_arrayFixupCount;
    uint32_t m_pointerFixupCount;
    uint32_t m_pointerArrayFixupCount;

    static void reflectRegister();
};

static_assert(sizeof(PInstanceListHeader) == 36);

} // namespace PInternal

} // namespace Plinth::PSerialization::PBinary

