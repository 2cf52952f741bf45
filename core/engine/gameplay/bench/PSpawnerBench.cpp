// Spawning 1,000 copies of a template (5 nodes, 3 mesh instances with bounds and a registered
// material, a lamp, a dynamic body) against loading a cluster that holds the same 1,000
// hierarchies from memory; deleting them all against releasing that cluster. The template is
// built, saved and loaded back into the level cluster before spawning, as a level's templates
// come from its file in the game; the baseline cluster is the loaded level with its copies.
#include <cstdio>
#include <new>
#include <string>

#include "engine/core/PEngine.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/gameplay/PLightCollection.h"
#include "engine/gameplay/PSpawner.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;
using Plinth::PGameplay::PSpawner;
using Plinth::PRendering::PMeshInstance;
using Plinth::PScene::PNode;

namespace {

constexpr uint32_t kCopies = 1000;
constexpr uint32_t kRepetitions = 2;

template <class T>
T* make(PCluster& cluster)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
}

// Classes without default construction, built in a list of their own.
template <class T, class... Arguments>
T* place(PCluster& cluster, Arguments&&... arguments)
{
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<T>(), 0);
    return list ? new (list->m_firstObject) T(arguments...) : nullptr;
}

PNode* makeNode(PCluster& cluster, const char* name, PNode* parent, float height)
{
    auto* node = make<PNode>(cluster);
    node->setName(name);
    node->m_worldMatrix = make<PWorldMatrix>(cluster);
    PMatrix4 local;
    local.m_elements[13] = height;
    node->setLocalMatrix(local);
    if (parent)
        parent->addChild(*node);
    node->updateWorldMatrix();
    return node;
}

// The template "Post": a root with a base, a pole carrying the lamp, and a sign; meshes on the
// root, the pole and the sign; the lamp's light; a dynamic box body on the root. Answers the
// registered material, or null when something could not be made.
PRendering::PMaterial* buildTemplate(PCluster& cluster)
{
    PNode* root = makeNode(cluster, "post", nullptr, 0);
    makeNode(cluster, "base", root, 0);
    PNode* pole = makeNode(cluster, "pole", root, 1);
    PNode* lamp = makeNode(cluster, "lamp", pole, 2);
    PNode* sign = makeNode(cluster, "sign", root, 1);

    auto* effect = make<PRendering::PEffect>(cluster);
    auto* variant = place<PRendering::PEffectVariant>(cluster, effect);
    if (!variant || effect->m_effectVariants.resize(1) != PE_OK)
        return nullptr;
    effect->m_effectVariants[0] = variant;
    PRendering::PMaterial* material = PRendering::createMaterial(*variant, cluster);
    auto* set = make<PGeometry::PMaterialSet>(cluster);
    auto* mesh = make<PGeometry::PMesh>(cluster);
    if (!material || set->m_materials.resize(1) != PE_OK)
        return nullptr;
    set->m_materials[0] = material;
    for (PNode* node : {root, pole, sign}) {
        auto* instance = place<PMeshInstance>(cluster, *mesh);
        auto* bounds = make<PRendering::PMeshInstanceBounds>(cluster);
        instance->m_localToWorldMatrix = node->m_worldMatrix;
        instance->m_materialSet = set;
        instance->m_bounds = bounds;
        bounds->m_meshInstance = instance;
        bounds->m_worldMatrix = node->m_worldMatrix;
    }
    make<PRendering::PLight>(cluster)->m_localToWorldMatrix = lamp->m_worldMatrix;

    auto* body = make<PPhysics::PPhysicsRigidBody>(cluster);
    auto* box = make<PPhysics::PPhysicsBox>(cluster);
    if (body->m_shapes.resize(1) != PE_OK)
        return nullptr;
    body->m_shapes[0] = box;
    body->m_targetNode = root;
    body->m_rigidBodyType = PPhysics::PE_RIGIDBODYTYPE_DYNAMIC;
    body->m_mass = 10.0f;

    auto* entity = make<PEntity>(cluster);
    entity->setWorldMatrix(root->m_worldMatrix);
    auto* name = place<PNameComponent>(cluster, getClassDescriptorFor<PNameComponent>());
    auto* instances = static_cast<PInstancesComponent*>(
        static_cast<PBase*>(cluster.create(1, PInstancesComponent::getInstancesClass())));
    if (!name || name->setName("Post") != PE_OK || entity->addComponent(*name) != PE_OK ||
        instances->append(PTypedObject(root, &getClassDescriptorFor<PNode>())) != PE_OK ||
        entity->addComponent(*instances) != PE_OK)
        return nullptr;
    return material;
}

bool spawnAll()
{
    for (uint32_t i = 0; i < kCopies; ++i)
        if (!PSpawner::InstantiateHierarchy("Posts", "Post"))
            return false;
    return true;
}

PResult loadFrom(const std::string& bytes, PCluster& cluster)
{
    PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    if (const PResult result = PSerialization::PBinary::readCluster(stream, cluster))
        return result;
    if (const PResult result = PCluster::resolveAssetReferences(cluster))
        return result;
    return PCluster::finishAssetReferences(cluster);
}

// The template made in a scratch cluster, saved and loaded back into the level; answers the
// level's registered material, or null when something failed.
PRendering::PMaterial* loadTemplate(PCluster& level)
{
    std::string bytes(1u << 20, '\0');
    {
        PCluster scratch;
        PSerialization::PStreamWriterMemory writer(bytes.data(), uint32_t(bytes.size()));
        if (!buildTemplate(scratch) || PSerialization::PBinary::writeCluster(scratch, writer, {}) != PE_OK)
            return nullptr;
        bytes.resize(writer.getPosition());
    }
    if (loadFrom(bytes, level) != PE_OK)
        return nullptr;
    PCluster::ObjectIteratorBase material(level, getClassDescriptorFor<PRendering::PMaterial>());
    return static_cast<PRendering::PMaterial*>(static_cast<PBase*>(material.getObject()));
}

} // namespace

int main()
{
    if (initialiseEngine() != PE_OK) {
        fprintf(stderr, "The engine could not start\n");
        return 1;
    }
    PCluster level;
    PGameplay::PLightCollection lights;
    PRendering::PMaterial* material = loadTemplate(level);
    if (!material || !PSpawner::initialise(level, nullptr, nullptr, &lights)) {
        fprintf(stderr, "The template or the spawner could not be made\n");
        return 1;
    }
    PSpawner::RegisterMaterialForInstantiation(material);

    // The loaded cluster holds the template and the 1,000 copies the spawner makes of it.
    if (!spawnAll()) {
        fprintf(stderr, "A spawn failed\n");
        return 1;
    }
    std::string bytes(64u << 20, '\0');
    PSerialization::PStreamWriterMemory writer(bytes.data(), uint32_t(bytes.size()));
    if (const PResult result = PSerialization::PBinary::writeCluster(level, writer, {}); result != PE_OK) {
        fprintf(stderr, "The level with its copies could not be saved: %d\n", int(result));
        return 1;
    }
    bytes.resize(writer.getPosition());
    PSpawner::DeleteAllInstances("Posts");

    char title[160];
    snprintf(title, sizeof title, "Spawner: %u copies of a template against a cluster of %u KiB holding them", kCopies,
             uint32_t(bytes.size() >> 10));
    PBench::printTitle(title);
    // Each run keeps the best of its repetitions of the four steps.
    bool failed = false;
    PBench::PTimedPair creation[PBench::kSpreadRuns];
    PBench::PTimedPair deletion[PBench::kSpreadRuns];
    for (uint32_t run = 0; run < PBench::kSpreadRuns; ++run) {
        creation[run] = deletion[run] = {1e30, 1e30};
        const auto keepBest = [](double& best, double start) {
            const double seconds = PBench::secondsNow() - start;
            best = seconds < best ? seconds : best;
        };
        for (uint32_t repetition = 0; repetition < kRepetitions; ++repetition) {
            double start = PBench::secondsNow();
            failed |= !spawnAll();
            keepBest(creation[run].m_seconds, start);
            start = PBench::secondsNow();
            PSpawner::DeleteAllInstances("Posts");
            keepBest(deletion[run].m_seconds, start);

            start = PBench::secondsNow();
            auto* loaded = new PCluster;
            failed |= loadFrom(bytes, *loaded) != PE_OK;
            keepBest(creation[run].m_baselineSeconds, start);
            start = PBench::secondsNow();
            delete loaded;
            keepBest(deletion[run].m_baselineSeconds, start);
        }
    }
    PBench::printSpread("spawning", "loading", PBench::PRatio::MultipleOfTime, creation);
    PBench::printSpread("deleting all", "releasing", PBench::PRatio::MultipleOfTime, deletion);
    PSpawner::terminate();
    if (failed) {
        fprintf(stderr, "A spawn or a load failed\n");
        return 1;
    }
    return 0;
}
