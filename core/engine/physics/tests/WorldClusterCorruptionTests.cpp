// World clusters as the game meets them: the engine started its own way, a level with its
// dependencies loaded through the level loader and played for one frame (node matrices, spline
// followers, a physics step, scheduled scripts). Damaged copies of each file are refused or play
// without a fault.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/core/PEngine.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PShape.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PLevelLoader.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"
#include "engine/scene/gameplay/PSpline.h"
#include "engine/scene/gameplay/PSplineFollowerComponent.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptAssets.h"
#include "engine/scripting/PScriptedComponent.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ClusterFile.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/PhysicsInterfaceSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// The engine as the game starts it, with the physics interface running.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(initialiseEngine(), PE_OK);
        ASSERT_EQ(Testing::startPhysicsInterface(), PE_OK);
    }
    void TearDown() override
    {
        Testing::stopPhysicsInterface();
        terminateEngine();
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

template <class T>
T* make(PCluster& cluster, uint32_t count = 1)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(count, getClassDescriptorFor<T>())));
}

constexpr const char* kScriptText = R"(
count = 0
function onLoad(component) count = 1 end
function tick(component)
    for i = 1, 10 do count = count + i end
    component.m_executionInterval = count
end
)";

// The level's three files, as the engine's writer saves them.
struct WorldFiles {
    std::string m_level;
    std::string m_props;
    std::string m_scripts;
};

// The props: a spline and a physics model of a static triangle mesh and a falling sphere.
void fillProps(PCluster& props)
{
    auto* spline = make<PGameplay::PSpline>(props);
    const Vector3 points[] = {Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 4), Vector3(0, 1, 4)};
    spline->m_controlPoints.resize(4);
    spline->m_eulers.resize(4);
    for (uint32_t i = 0; i < 4; ++i) {
        spline->m_controlPoints[i] = points[i];
        spline->m_eulers[i] = Vector3(0, float(30 * i), 0);
    }
    spline->m_isLoop = true;
    spline->m_tension = 0.25f;
    ASSERT_NE(PAssetReference::create("props.qz#path", spline, getClassDescriptorFor<PGameplay::PSpline>(), props), nullptr);

    auto* shape = make<PGeometry::PShape>(props);
    const float positions[] = {-10, 0, -10, -10, 0, 10, 10, 0, -10, 10, 0, 10};
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    shape->m_vertexFormat = PGeometry::PShape::kFloat3Format;
    shape->m_vertexCount = 4;
    shape->m_vertexData.resize(sizeof positions);
    memcpy(shape->m_vertexData.getElements(), positions, sizeof positions);
    shape->m_indexFormat = PGeometry::PShape::kUInt16Format;
    shape->m_indexCount = 6;
    shape->m_indices.resize(sizeof indices);
    memcpy(shape->m_indices.getElements(), indices, sizeof indices);

    auto* mesh = make<PPhysics::PPhysicsMesh>(props);
    mesh->m_shape = shape;
    auto* sphere = make<PPhysics::PPhysicsSphere>(props);
    sphere->m_radius = 0.5f;
    auto* material = make<PPhysics::PPhysicsMaterial>(props);
    auto* model = make<PPhysics::PPhysicsModel>(props);
    auto* bodies = make<PPhysics::PPhysicsRigidBody>(props, 2);
    PPhysics::PPhysicsShape* shapes[] = {mesh, sphere};
    for (uint32_t i = 0; i < 2; ++i) {
        bodies[i].m_shapes.resize(1);
        bodies[i].m_shapes[0] = shapes[i];
        bodies[i].m_material = material;
        model->addRigidBody(bodies[i]);
    }
    bodies[1].m_mass = 1.0f;
    bodies[1].setInitialPosition(Vector3(0, 2, 0));
    bodies[1].setRigidBodyType(PPhysics::PE_RIGIDBODYTYPE_DYNAMIC);
}

void fillScripts(PCluster& scripts)
{
    auto* script = make<PScripting::PScript>(scripts);
    script->m_sourceName.set("@world.lua");
    ASSERT_EQ(PScripting::compileScriptText(kScriptText, *script), PE_OK);
    script->m_onLoadEntryPoint.set("onLoad");
    script->m_defaultEntryPoint.set("tick");
    ASSERT_NE(PAssetReference::create("scripts.qz#world", script, getClassDescriptorFor<PScripting::PScript>(), scripts),
              nullptr);
}

// The level: its dependencies, a node tree, and an entity whose follower moves the tree's root
// along the props' spline and whose script runs every frame.
void fillLevel(PCluster& level, PGameplay::PSpline* spline, PScripting::PScript* script)
{
    auto* dependencies = make<PClusterDependencyList>(level);
    ASSERT_EQ(dependencies->m_dependencyList.resize(2), PE_OK);
    dependencies->m_dependencyList[0].set("props.qz");
    dependencies->m_dependencyList[1].set("scripts.qz");

    auto* matrices = make<PWorldMatrix>(level, 2);
    auto* nodes = make<PScene::PNode>(level, 4);
    const char* names[] = {"root", "arm", "leg", "hand"};
    for (uint32_t i = 0; i < 4; ++i)
        nodes[i].setName(names[i]);
    nodes[0].addChild(nodes[1]);
    nodes[0].addChild(nodes[2]);
    nodes[1].addChild(nodes[3]);
    nodes[0].setLocalToWorldMatrix(&matrices[0]);
    nodes[3].setLocalToWorldMatrix(&matrices[1]);

    auto* entity = make<PEntity>(level);
    entity->m_worldMatrix = &matrices[0];
    auto* instances = make<PInstancesComponent>(level);
    ASSERT_EQ(instances->append(PTypedObject(&nodes[0], &getClassDescriptorFor<PScene::PNode>())), PE_OK);
    auto* follower = make<PGameplay::PSplineFollowerComponent>(level);
    follower->m_spline = spline;
    follower->m_speed = 2.0f;
    auto* scripted = make<PGameplay::PScriptedComponent>(level);
    scripted->m_script = script;
    scripted->m_entryPoint.set("tick");
    scripted->m_onLoadEntryPoint.set("onLoad");
    PComponent* components[] = {instances, follower, scripted};
    for (PComponent* component : components)
        ASSERT_EQ(entity->addComponent(*component), PE_OK);
}

WorldFiles writeWorldFiles()
{
    WorldFiles files;
    PCluster props, scripts, level;
    fillProps(props);
    fillScripts(scripts);
    PCluster::ObjectIteratorBase spline(props, getClassDescriptorFor<PGameplay::PSpline>());
    PCluster::ObjectIteratorBase script(scripts, getClassDescriptorFor<PScripting::PScript>());
    fillLevel(level, static_cast<PGameplay::PSpline*>(static_cast<PBase*>(spline.getObject())),
              static_cast<PScripting::PScript*>(static_cast<PBase*>(script.getObject())));
    files.m_props = saveToBytes(props);
    files.m_scripts = saveToBytes(scripts);
    files.m_level = saveToBytes(level);
    return files;
}

template <class T>
void forEachInWorld(const PWorld& world, auto visit)
{
    for (PWorld::ObjectIterator it(world, getClassDescriptorFor<T>()); it.getObject(); it.next())
        visit(*static_cast<T*>(static_cast<PBase*>(it.getObject())));
}

// One frame of the loaded level: every node's world matrix and a name search from it, the spline
// followers (with the splines' distance tables), a physics step over every model, and every
// scripted component's load function and entry point.
void playOneFrame(const PSharray<PCluster*>& clusters)
{
    PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    for (uint32_t i = 0; i < clusters.getCount(); ++i)
        world.addCluster(*clusters[i]);

    forEachInWorld<PGameplay::PSpline>(world, [](PGameplay::PSpline& spline) { spline.buildDistanceTable(0.5f); });
    forEachInWorld<PGameplay::PSplineFollowerComponent>(
        world, [](PGameplay::PSplineFollowerComponent& follower) { follower.update(1.0f / 60.0f); });
    forEachInWorld<PScene::PNode>(world, [](PScene::PNode& node) {
        node.updateWorldMatrix();
        node.findChildNodeWithName("hand");
    });

    PPhysics::PPhysicsWorld physics;
    for (uint32_t i = 0; i < clusters.getCount(); ++i)
        physics.addRigidBodiesFromCluster(*clusters[i]);
    physics.step(1.0f / 60.0f, 1.0f / 60.0f);
    physics.dispatchResults();
    physics.removeAllModels();

    PScripting::PScheduler scheduler;
    ASSERT_EQ(scheduler.initialiseContexts(256 * 1024, 1), PE_OK);
    forEachInWorld<PGameplay::PScriptedComponent>(world, [&](PGameplay::PScriptedComponent& component) {
        component.loadScript(&scheduler, component.m_script, nullptr);
    });
    scheduler.update();
    forEachInWorld<PGameplay::PScriptedComponent>(
        world, [](PGameplay::PScriptedComponent& component) { component.unloadScript(); });

    for (uint32_t i = 0; i < clusters.getCount(); ++i)
        world.removeCluster(*clusters[i]);
}

// The props' mesh shape and the mesh that holds it load after the engine's own start and nothing
// else: the geometry module registers the shape's class.
TEST(WorldClusters, AMeshShapeLoadsAfterTheEngineStartsAlone)
{
    PCluster props;
    fillProps(props);
    const std::string bytes = saveToBytes(props);
    props.deleteAllInstances();
    PCluster loaded;
    ASSERT_EQ(loadFromBytes(bytes, loaded), PE_OK);
    PCluster::ObjectIteratorBase mesh(loaded, getClassDescriptorFor<PPhysics::PPhysicsMesh>());
    ASSERT_NE(mesh.getObject(), nullptr);
    const PGeometry::PShape* shape = static_cast<PPhysics::PPhysicsMesh*>(static_cast<PBase*>(mesh.getObject()))->m_shape;
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->m_vertexCount, 4u);
    EXPECT_EQ(shape->getIndices16()[5], 3u);
}

enum class Damaged { Level, Props, Scripts };

class WorldClusterCorruptionTest : public ::testing::TestWithParam<Damaged> {
protected:
    static void SetUpTestSuite() { s_files = writeWorldFiles(); }

    void SetUp() override
    {
        writeWholeFile(m_folder / "level.plv", s_files.m_level);
        writeWholeFile(m_folder / "props.qz", s_files.m_props);
        writeWholeFile(m_folder / "scripts.qz", s_files.m_scripts);
        m_valid = damagedFile();
        m_layout = ClusterFile(m_valid);
    }

    const std::string& damagedFile() const
    {
        switch (GetParam()) {
        case Damaged::Level:
            return s_files.m_level;
        case Damaged::Props:
            return s_files.m_props;
        case Damaged::Scripts:
            break;
        }
        return s_files.m_scripts;
    }
    std::string damagedPath() const
    {
        static constexpr const char* Names[] = {"level.plv", "props.qz", "scripts.qz"};
        return m_folder / Names[int(GetParam())];
    }

    // Loads the level as the game does and plays a frame when it loads; the loader's result. The
    // clusters go afterwards, and with them every name they published.
    PResult loadAndPlay(const std::string& bytes, void (*afterFrame)(const PCluster& level) = nullptr)
    {
        writeWholeFile(damagedPath(), bytes);
        PSharray<PCluster*> clusters;
        PSharray<PString> names;
        const std::string level = m_folder / "level.plv";
        const PResult result = PLevelLoader::loadLevel(clusters, names, level.c_str(), {}, {});
        if (result == PE_OK) {
            playOneFrame(clusters);
            if (afterFrame)
                afterFrame(*clusters[0]);
        }
        for (uint32_t i = 0; i < clusters.getCount(); ++i)
            delete clusters[i];
        for (const char* name : {"props.qz#path", "scripts.qz#world"})
            EXPECT_EQ(PAssetReference::find(name), nullptr) << name << " stays published";
        return result;
    }

    static inline WorldFiles s_files;
    TemporaryFolder m_folder;
    std::string m_valid;
    ClusterFile m_layout{std::string()};
};

// The frame moved the root node along the spline, placed the hand under it and ran the script's
// entry point.
TEST_P(WorldClusterCorruptionTest, TheValidLevelPlays)
{
    EXPECT_EQ(loadAndPlay(m_valid, [](const PCluster& level) {
                  PCluster::ObjectIteratorBase nodes(level, getClassDescriptorFor<PScene::PNode>());
                  auto* root = static_cast<PScene::PNode*>(static_cast<PBase*>(nodes.getObject()));
                  ASSERT_NE(root, nullptr);
                  const Vector3 moved = root->getLocalMatrix().toMatrix4().getTranslation();
                  // A thirtieth along the curve from the first control point towards the second.
                  EXPECT_GT(float(moved.getX()), 0.02f);
                  EXPECT_LT(float(moved.getX()), 2.0f / 60.0f);
                  const PScene::PNode* hand = root->findChildNodeWithName("hand");
                  ASSERT_NE(hand, nullptr);
                  EXPECT_EQ(float(hand->getLocalToWorldMatrix()->getMatrix4().getTranslation().getX()),
                            float(moved.getX()));
                  PCluster::ObjectIteratorBase scripted(level, getClassDescriptorFor<PGameplay::PScriptedComponent>());
                  ASSERT_NE(scripted.getObject(), nullptr);
                  EXPECT_EQ(static_cast<PGameplay::PScriptedComponent*>(static_cast<PBase*>(scripted.getObject()))
                                ->m_executionInterval,
                            55u);
              }),
              PE_OK);
}

// The plain-class corruption tests try every position of the reader's own sections; here a
// sample of them serves, with every position of the objects and their fixups.
TEST_P(WorldClusterCorruptionTest, TruncatedFilesAreRefused)
{
    SilentSink sink;
    for (size_t length = 0; length < m_valid.size(); length += 23)
        EXPECT_NE(loadAndPlay(m_valid.substr(0, length)), PE_OK) << "cut at " << length;
}

TEST_P(WorldClusterCorruptionTest, ChangedBytesAreRefusedOrPlay)
{
    SilentSink sink;
    const size_t objects = m_layout.objectDataAt();
    for (size_t at = 0; at < m_valid.size(); at += at < objects ? 11 : 1) {
        std::string bytes = m_valid;
        bytes[at] = char(uint8_t(bytes[at]) ^ 0xFF);
        SCOPED_TRACE(at);
        loadAndPlay(bytes);
    }
}

TEST_P(WorldClusterCorruptionTest, ExtremeWordsAreRefusedOrPlay)
{
    SilentSink sink;
    // A fixed sample of positions, each with one extreme value.
    std::mt19937 random(27);
    const uint32_t values[] = {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x00010000u};
    const size_t objects = m_layout.objectDataAt();
    for (size_t at = 0; at + 4 <= m_valid.size(); at += 1 + random() % (at < objects ? 24 : 4)) {
        ClusterFile file(m_valid);
        const uint32_t value = values[random() % 4];
        file.setWord(at, value);
        SCOPED_TRACE(testing::Message() << "word " << at << " = " << value);
        loadAndPlay(file.m_bytes);
    }
}

// A list that names another class holds the stored bytes of the class it named before; pointers of
// other objects into it now reach objects of that other class.
TEST_P(WorldClusterCorruptionTest, ListsNamingAnyOtherClassAreRefusedOrPlay)
{
    SilentSink sink;
    for (uint32_t list = 0; list < m_layout.listCount(); ++list) {
        const size_t classWord = m_layout.listHeaderAt(list);
        for (uint32_t number = 1; number <= m_layout.classCount(); ++number) {
            if (number == m_layout.word(classWord))
                continue;
            ClusterFile file(m_valid);
            file.setWord(classWord, number);
            SCOPED_TRACE(testing::Message() << "list " << list << " names class " << number);
            loadAndPlay(file.m_bytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachFileOfTheLevel, WorldClusterCorruptionTest,
                         ::testing::Values(Damaged::Level, Damaged::Props, Damaged::Scripts));

} // namespace
