#pragma once
// What differs between two meshes that run one modifier network: the network, one user-data object
// per modifier instance of it (not owned) and the persistent state its modifiers keep between runs.
// Also the two input records that network producers store with instances.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PQWord.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/dynamicgeometry/PModifierNetworkRecords.h"

namespace Plinth::PDynamicGeometry {

class PModifierNetwork;

class PModifierNetworkInstance : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkInstance);
    static void reflectRegister();

    PModifierNetworkInstance() = default;
    PModifierNetworkInstance(const PModifierNetworkInstance& other) = default;
    // Shares the network and the user-data objects; the state is copied.
    PModifierNetworkInstance& operator=(const PModifierNetworkInstance& other) = default;

    // One user-data entry per modifier instance and the network's persistent state in whole
    // 16-byte words (entries and words kept up to the smaller count, new ones empty); then the
    // network is stored. PE_OUT_OF_MEMORY changes nothing.
    PResult setModifierNetwork(PModifierNetwork* network);
    // PE_OUT_OF_RANGE past the entries.
    PResult setModifierUserData(uint32_t index, PBase* object);
    // Null past the entries.
    PBase* getModifierUserData(uint32_t index) const;

    PModifierNetwork* m_modifierNetwork = nullptr;
    PArray<PBase*> m_modifierUserData;
    PArray<PQWord, 16> m_persistentState;
};

// An input as a network producer records it: the base wiring, its bytes per element and the stream.
class PModifierNetworkInstanceInput : public PRenderStreamInput {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkInstanceInput);
    static void reflectRegister();

    PModifierNetworkInstanceInput()
    {
        m_source = -1;
        m_stream = -1;
    }

    uint32_t m_elementSize = 0;
    PRenderStream* m_renderStream = nullptr;
    uint32_t m_reserved = 0;
};

// Always loaded or copied: construction leaves the words as they are.
class PModifierNetworkInstancePacketInput : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkInstancePacketInput);
    static void reflectRegister();

    PModifierNetworkInstancePacketInput() {}

    uint32_t m_source;
    uint32_t m_list;
};

} // namespace Plinth::PDynamicGeometry
