#pragma once
// The records a modifier network is made of: each modifier instance with the wiring of its inputs,
// the network's input and output buffers, and the source streams that feed network inputs.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PGeometry {
class PDynamicDataBlock;
class PRenderDataType;
class PVertexStream;
} // namespace Plinth::PGeometry

namespace Plinth::PDynamicGeometry {

class PModifier;

// Where one modifier input comes from: source -1 is a network input (its stream the network input
// index once compiled), else the index of an earlier instance and one of its outputs.
class PRenderStreamInput : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PRenderStreamInput);
    static void reflectRegister();

    static constexpr int32_t kNetworkInput = -1;

    int32_t m_source = kNetworkInput;
    int32_t m_stream = -1;
};

// One instance of a modifier in a network; one input record per declared input.
class PModifierAndInputs : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PModifierAndInputs);
    static void reflectRegister();

    PModifier* m_modifier = nullptr;
    uint32_t m_persistentStateOffset = 0;
    uint32_t m_stateBlockOffset = 0;
    PArray<PRenderStreamInput> m_inputs;
};

// A network input or output: the declaration it stands for (instance and declaration index), its
// semantic and its bytes per vertex.
class PModifierNetworkBuffer : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkBuffer);
    static void reflectRegister();

    const PGeometry::PRenderDataType* m_type = nullptr;
    uint32_t m_modifier = 0;
    uint32_t m_stream = 0;
    uint32_t m_elementSize = 0;
    uint32_t m_info = 0;
};

// One stream of a dynamic data block; its block's bytes feed a network input.
class PRenderStream : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PRenderStream);
    static void reflectRegister();

    PGeometry::PDynamicDataBlock* m_dataBlock = nullptr;
    PGeometry::PVertexStream* m_vertexStream = nullptr;
};

} // namespace Plinth::PDynamicGeometry
