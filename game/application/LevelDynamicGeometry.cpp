#include "game/application/LevelDynamicGeometry.h"

#include <algorithm>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/dynamicgeometry/PLevelModifierNetworkNames.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/PNode.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"
#include "engine/sprite/PSpriteCollection.h"
#include "game/ObjectIterators.h"
#include "game/world/World.h"

namespace Vornak::Application {

using Plinth::PResult;
using namespace Plinth::PDynamicGeometry;

namespace {

// The format of the stream an output writes: its modifier's declaration.
uint8_t formatOf(const PModifierNetwork& network, const PModifierNetworkBuffer& output)
{
    const PModifier* modifier = network.m_modifiers[output.m_modifier].m_modifier;
    const PModifierStreamDeclaration* declaration = modifier ? modifier->getOutputDeclaration(output.m_stream) : nullptr;
    return declaration ? uint8_t(declaration->m_format) : 0;
}

// One stream per network output that resolves to a semantic (a pass-through output takes that of
// the stream feeding its input), each in a block of its own.
PResult describeOutputs(const PModifierNetwork& network, const std::vector<PRenderStream>& sources,
                        PModifierNetworkDynamicMesh& mesh)
{
    std::vector<Plinth::PGeometry::PVertexStream> outputs;
    for (uint32_t k = 0; k < network.getOutputCount(); ++k) {
        const Plinth::PGeometry::PRenderDataType* semantic = nullptr;
        uint32_t input = 0;
        if (network.resolveOutputSource(k, semantic, input) != Plinth::PE_OK)
            continue;
        if (!semantic && input < sources.size())
            semantic = sources[input].m_vertexStream->m_renderDataType;
        if (!semantic)
            continue;
        Plinth::PGeometry::PVertexStream& stream = outputs.emplace_back();
        stream.m_renderDataType = semantic;
        stream.m_type = formatOf(network, *network.getOutputBuffer(k));
    }
    if (mesh.m_dynamicStreams.resize(uint32_t(outputs.size())) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    std::copy(outputs.begin(), outputs.end(), mesh.m_dynamicStreams.getElements());
    return Plinth::PE_OK;
}

} // namespace

LevelDynamicGeometry::LevelDynamicGeometry() = default;

LevelDynamicGeometry::~LevelDynamicGeometry() { clear(); }

void LevelDynamicGeometry::follow(Game::World& world)
{
    mWorld = &world;
    mLevelLoadedConnection = world.getLevelLoadedSource().connect(&LevelDynamicGeometry::onLevelLoaded, this);
}

void LevelDynamicGeometry::onLevelLoaded(bool loaded)
{
    clear();
    const Plinth::PSharray<Plinth::PCluster*>& clusters = mWorld->getLevelClusters();
    if (loaded && clusters.getCount() > 0 && clusters[0])
        adopt(*clusters[0]);
}

PResult LevelDynamicGeometry::drive(Plinth::PCluster& cluster, Plinth::PRendering::PMeshInstance& instance)
{
    const Plinth::PScene::PNode* node = Plinth::PScene::PNode::findInCluster(cluster, instance.m_localToWorldMatrix);
    const char* name = node ? node->getName().getText() : nullptr;
    PModifierNetworkInstance* state = name ? Plinth::findPublishedAsset<PModifierNetworkInstance>(getLevelNetworkInstanceName(name).c_str()) : nullptr;
    if (!state)
        return Plinth::PE_OK;
    PModifierNetwork* network = state->m_modifierNetwork;
    Plinth::PGeometry::PMesh& source = instance.getMesh();
    // The level drives meshes of one segment, through one network.
    if (!network || !network->m_isCompiled || source.m_meshSegments.getCount() != 1 || instance.m_dynamicMeshInstance)
        return Plinth::PE_INVALID_ARGUMENT;
    std::vector<PRenderStream> sources(network->getInputCount());
    uint32_t elements = UINT32_MAX;
    for (uint32_t q = 0; q < sources.size(); ++q) {
        auto* block = Plinth::findPublishedAsset<Plinth::PGeometry::PDynamicDataBlock>(
            getLevelNetworkSourceName(name, q).c_str());
        if (!block || block->m_streams.getCount() != 1 || block->checkLayout() != Plinth::PE_OK)
            return Plinth::PE_NOT_FOUND;
        sources[q].m_dataBlock = block;
        sources[q].m_vertexStream = &block->m_streams[0];
        elements = std::min(elements, block->m_elementCount);
    }
    auto mesh = std::make_unique<PModifierNetworkDynamicMesh>();
    mesh->m_mesh = &source;
    if (mesh->m_segments.resize(1) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    if (const PResult result = describeOutputs(*network, sources, *mesh); result != Plinth::PE_OK)
        return result;
    Plinth::PGeometry::PDynamicSegmentDesc& segment = mesh->m_segments[0];
    segment.m_startStreamIndex = 0;
    segment.m_streamCount = mesh->m_dynamicStreams.getCount();
    segment.m_elementCount = sources.empty() ? 0 : elements;
    // The segment keeps its own indices.
    segment.m_indexCount = 0;
    PModifierNetwork* networks[] = {network};
    if (const PResult result = mesh->setModifierNetworks(networks, sources); result != Plinth::PE_OK)
        return result;
    std::unique_ptr<Plinth::PRendering::PDynamicMeshInstance> dynamicInstance(mesh->createInstance());
    if (!dynamicInstance)
        return Plinth::PE_OUT_OF_MEMORY;
    static_cast<Plinth::PRendering::PModifierNetworkDynamicMeshInstance&>(*dynamicInstance).m_modifierNetworkInstances[0] =
        state;
    instance.m_dynamicMeshInstance = dynamicInstance.get();
    mDriven.push_back({&instance, std::move(mesh), std::move(dynamicInstance)});
    return Plinth::PE_OK;
}

PResult LevelDynamicGeometry::adopt(Plinth::PCluster& cluster)
{
    PResult first = Plinth::PE_OK;
    auto note = [&first](PResult result, const char* what) {
        if (result == Plinth::PE_OK)
            return;
        Plinth::PError::report(Plinth::PChannel::Error, "The level's %s could not be set up (%s)\n", what,
                               Plinth::PError::getErrorString(result));
        if (first == Plinth::PE_OK)
            first = result;
    };
    for (Game::ClusterObjectIterator<Plinth::PRendering::PMeshInstance> it(cluster); it; it.next())
        note(drive(cluster, *it.get()), "modifier network mesh");
    for (Game::ClusterObjectIterator<Plinth::PSprite::PSpriteCollection> it(cluster); it; it.next())
        note(it->initializeLoaded(cluster), "sprite collection");
    for (Game::ClusterObjectIterator<Plinth::PSprite::PSpriteAnimationInfoInstance> it(cluster); it; it.next())
        mAnimations.push_back(it.get());
    return first;
}

void LevelDynamicGeometry::clear()
{
    // The instances take their stored geometry back before the dynamic meshes go; each waits for the
    // draws in flight that use it.
    for (DrivenMesh& driven : mDriven)
        driven.mInstance->m_dynamicMeshInstance = nullptr;
    mDriven.clear();
    mAnimations.clear();
}

void LevelDynamicGeometry::update()
{
    for (Plinth::PSprite::PSpriteAnimationInfoInstance* animation : mAnimations)
        animation->updateAnimation();
}

} // namespace Vornak::Application
