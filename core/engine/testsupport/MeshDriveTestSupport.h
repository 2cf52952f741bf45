#pragma once
// Mesh instances driven by modifier networks (PMeshInstanceDrive.h) in tests: what the media
// publishes beside a driven mesh, and a run of the driving network as a draw of the instance's one
// segment does it: the packet recorded for the instance's current pose (every joint placed through
// its ancestors, as the renderer's palette is) and run at once into blocks of the test's own, one
// a dynamic stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/dynamicgeometry/PLevelModifierNetworkNames.h"
#include "engine/dynamicgeometry/PMeshInstanceDrive.h"
#include "engine/dynamicgeometry/PModifier.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/renderer/PDrawContext_local.h"

namespace Plinth::PDynamicGeometry::Testing {

// The bytes of the values, as a source block holds them.
template <class T>
std::vector<uint8_t> bytesOf(const std::vector<T>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    if (!values.empty())
        std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// One object of the class made in the cluster from the class's default; null when it cannot be made.
template <class T>
T* createObject(PCluster& cluster)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
}

// Publishes in the cluster, under the names a driven mesh of that name looks for, the instance of a
// compiled network of the one modifier and a block per network input holding that source's bytes
// for the vertices (one stream of the input's semantic and declared format; a morph's sources are
// positions). With morph weights the instance gets a weights object of them, target q taking
// weight q. The published instance; null, with a failure, when something cannot be made.
inline PModifierNetworkInstance* publishNetwork(PCluster& cluster, const std::string& name, const char* modifierName,
                                                const std::vector<std::vector<uint8_t>>& sources, uint32_t vertices,
                                                const std::vector<float>& morphWeights = {})
{
    PModifier* modifier = PModifier::findByName(modifierName);
    auto* network = createObject<PModifierNetwork>(cluster);
    auto* state = createObject<PModifierNetworkInstance>(cluster);
    if (!modifier || !network || !state || network->setModifierCount(1) != PE_OK ||
        network->setModifier(0, modifier) != PE_OK || network->compile(&cluster) != PE_OK ||
        state->setModifierNetwork(network) != PE_OK || network->getInputCount() != sources.size()) {
        ADD_FAILURE() << "the " << modifierName << " network of " << name << " cannot be made";
        return nullptr;
    }
    const bool morphed = !morphWeights.empty();
    if (morphed) {
        auto* weights = createObject<PMorphModifierWeightsUserDataObject>(cluster);
        if (!weights) {
            ADD_FAILURE() << "no weights for " << name;
            return nullptr;
        }
        EXPECT_EQ(weights->m_weights.resize(uint32_t(morphWeights.size())), PE_OK);
        std::copy(morphWeights.begin(), morphWeights.end(), weights->m_weights.getElements());
        EXPECT_EQ(state->setModifierUserData(0, weights), PE_OK);
        for (uint32_t q = 0; q < network->getInputCount(); ++q)
            network->m_inputs[q].m_info = q;
    }
    for (uint32_t q = 0; q < sources.size(); ++q) {
        auto* block = createObject<PGeometry::PDynamicDataBlock>(cluster);
        if (!block) {
            ADD_FAILURE() << "no source " << q << " for " << name;
            return nullptr;
        }
        EXPECT_EQ(block->m_streams.resize(1), PE_OK);
        EXPECT_EQ(block->setDataSize(uint32_t(sources[q].size())), PE_OK);
        std::copy(sources[q].begin(), sources[q].end(), block->m_data.getElements());
        block->m_stride = vertices ? uint32_t(sources[q].size()) / vertices : 0;
        block->m_elementCount = vertices;
        block->m_streams[0].m_renderDataType =
            morphed ? PGeometry::PRenderDataType::findStaticType("Vertex") : network->m_inputs[q].m_type;
        block->m_streams[0].m_type = morphed ? 2 : uint8_t(modifier->getInputDeclaration(q)->m_format);
        EXPECT_NE(PAssetReference::create(getLevelNetworkSourceName(name, q).c_str(), block,
                                          getClassDescriptorFor<PGeometry::PDynamicDataBlock>(), cluster),
                  nullptr);
    }
    EXPECT_NE(PAssetReference::create(getLevelNetworkInstanceName(name).c_str(), state,
                                      getClassDescriptorFor<PModifierNetworkInstance>(), cluster),
              nullptr);
    return state;
}

// The floats each dynamic stream of the driving mesh was written with, in stream order; none when
// the instance is not driven.
inline std::vector<std::vector<float>> runDrivenSegment(PRendering::PMeshInstance& instance)
{
    PModifierNetworkDynamicMesh* mesh = findDrivingMesh(instance);
    if (!mesh || mesh->m_segmentInputs.getCount() != 1 || !mesh->m_segmentInputs[0].m_modifierNetwork) {
        ADD_FAILURE() << "the instance is not driven by a network";
        return {};
    }
    PGeometry::PMesh& source = instance.getMesh();
    std::vector<Vectormath::Scalar::Aos::Matrix4> joints(source.getJointCount() + 1);
    instance.computeBoneMatrices(joints.data() + 1);
    PRendering::PDrawContext draw;
    draw.m_meshInstance = &instance;
    draw.m_segment = &source.m_meshSegments[0];
    draw.m_jointMatrices = source.getJointCount() ? joints.data() + 1 : nullptr;

    struct alignas(16) Word {
        uint8_t m_bytes[16];
    };
    const PRendering::PDynamicMeshInstance& driving = *instance.m_dynamicMeshInstance;
    const uint32_t size = driving.getVertexDataSize(draw);
    EXPECT_NE(size, 0u);
    std::vector<Word> recorded((sizeof(PGeometry::PDynamicInstanceData) + size + 15) / 16);
    auto* data = reinterpret_cast<PGeometry::PDynamicInstanceData*>(recorded.data());
    *data = {1, size, {}};
    EXPECT_EQ(driving.fillVertexData(data->getVertexData(), draw), uint32_t(PE_OK));

    // Each stream as many bytes as the output that writes it takes for the segment's vertices.
    const PModifierNetwork& network = *mesh->m_segmentInputs[0].m_modifierNetwork;
    const uint32_t streams = mesh->m_dynamicStreams.getCount();
    std::vector<uint32_t> floats(streams, 0);
    for (uint32_t k = 0; k < network.getOutputCount() && k < mesh->m_modifierNetworkOutputs.getCount(); ++k) {
        const int32_t stream = mesh->m_modifierNetworkOutputs[k];
        if (stream >= 0 && uint32_t(stream) < streams)
            floats[uint32_t(stream)] = network.m_outputs[k].m_elementSize / 4;
    }
    const uint32_t vertices = mesh->m_segments[0].m_elementCount;
    std::vector<std::vector<float>> written(streams);
    std::vector<PGeometry::PDataBlock> blocks(streams);
    std::vector<PGeometry::PDataBlock*> handed(streams);
    for (uint32_t s = 0; s < streams; ++s) {
        written[s].assign(size_t(vertices) * floats[s], -1.0f);
        blocks[s].setData(written[s].data(), uint32_t(written[s].size() * sizeof(float)));
        handed[s] = &blocks[s];
    }
    mesh->updateSegment(0, data, handed, nullptr);
    EXPECT_EQ(data->m_pending, 0u) << "the packet ran";
    return written;
}

} // namespace Plinth::PDynamicGeometry::Testing
