/*
 * Writes a small level and its dependencies to a temporary folder, loads them through PLevelLoader
 * and inspects the clusters, names and reports that come back. writeLevel builds everything in
 * memory and lets it go out of scope, so that what the tests find afterwards comes from the files.
 * The loader puts the level's cluster first and its dependencies after it, with a parallel array
 * of names. The fixture owns the loaded clusters and deletes them in TearDown. The other tests
 * cover dependencies the caller withholds, bad paths and a level with a broken node tree.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/core/world/PCluster.h"
#include "engine/scene/PLevelLoader.h"
#include "engine/testsupport/SceneTestSupport.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/ClusterBytes.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

// Returns the first of `count` objects created in one run, so the result can be indexed as an
// array. T must derive from PBase: the cast through it lets the compiler adjust the address where
// PBase is not at the start of T.
template <class T>
T* make(PCluster& cluster, uint32_t count = 1)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(count, getClassDescriptorFor<T>())));
}

// Allocates a list with room for one component and constructs it there by placement new, which
// lets the constructor receive its class descriptor. The memory belongs to the cluster's list, so
// callers must not delete the result.
PNameComponent* makeName(PCluster& cluster, const char* name)
{
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PNameComponent>(), 0);
    auto* component = new (list->m_storage) PNameComponent(getClassDescriptorFor<PNameComponent>());
    component->setName(name);
    return component;
}

void writeClusterFile(const PCluster& cluster, const std::string& path)
{
    writeWholeFile(path, saveToBytes(cluster));
}

// Tells whether the cluster contains the object by walking its instances of PBase and derived
// classes. Only addresses are compared, so a caller holding a derived pointer should convert it to
// PBase first, as the Ball check does.
bool holds(const PCluster& cluster, const void* object)
{
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PBase>()); it.getObject(); it.next()) {
        if (it.getObject() == object)
            return true;
    }
    return false;
}

class PLevelLoaderTest : public SceneTest {
protected:
    // A dependency's path as the loader names it: joined to the level's folder with '/'.
    std::string joined(const char* name) const
    {
        std::string path = m_folder / name;
        for (char& c : path)
            c = c == '\\' ? '/' : c;
        return path;
    }

    // Clusters go before the base fixture is torn down. An entry may be null, as for a reused
    // dependency, and deleting null does nothing.
    void TearDown() override
    {
        for (PSharray<PCluster*>* clusters : {&m_first, &m_second}) {
            for (uint32_t i = 0; i < clusters->getCount(); ++i)
                delete (*clusters)[i];
        }
        SceneTest::TearDown();
    }

    // A level with a camera, a node and three entities, one placed by a world matrix of another
    // cluster and one by a world matrix whose cluster is gone; a prop cluster that publishes the
    // lamp's world matrix; a people cluster with a named ball entity.
    void writeLevel()
    {
        // All four clusters stay alive until the end of the function, because the level is saved
        // with pointers into props and gone. Such a pointer can be restored only through the
        // published asset name, so each target gets a PAssetReference first.
        PCluster props, people, level, gone;
        auto* lamp = make<PWorldMatrix>(props);
        lamp->setMatrix(Vectormath::Scalar::Aos::Matrix4(Vectormath::Scalar::Aos::Matrix3(
                                                             Vectormath::Scalar::Aos::Vector3(1, 0, 0),
                                                             Vectormath::Scalar::Aos::Vector3(0, 1, 0),
                                                             Vectormath::Scalar::Aos::Vector3(0, 0, 1)),
                                                         Vectormath::Scalar::Aos::Vector3(7, 8, 9)));
        ASSERT_NE(PAssetReference::create("props.qz#lamp", lamp, getClassDescriptorFor<PWorldMatrix>(), props), nullptr);
        auto* vanished = make<PWorldMatrix>(gone);
        ASSERT_NE(PAssetReference::create("gone.qz#matrix", vanished, getClassDescriptorFor<PWorldMatrix>(), gone), nullptr);

        auto* ball = make<PEntity>(people);
        ASSERT_EQ(ball->addComponent(*makeName(people, "Ball")), PE_OK);
        ASSERT_NE(PAssetReference::create("people.qz#ball", ball, getClassDescriptorFor<PEntity>(), people), nullptr);

        auto* dependencies = make<PClusterDependencyList>(level);
        ASSERT_EQ(dependencies->m_dependencyList.resize(2), PE_OK);
        dependencies->m_dependencyList[0].set("props.qz");
        dependencies->m_dependencyList[1].set("people.qz");
        auto* placement = make<PWorldMatrix>(level);
        auto* entities = make<PEntity>(level, 3);
        // One entity for each way a world matrix can resolve: within the level itself, in a
        // dependency that is loaded, and under a name that no written file publishes.
        entities[0].m_worldMatrix = placement;
        entities[1].m_worldMatrix = lamp;
        entities[2].m_worldMatrix = vanished;
        ASSERT_EQ(entities[0].addComponent(*makeName(level, "Ball")), PE_OK);
        auto* camera = make<PCameraPerspective>(level);
        camera->m_localToWorldMatrix = placement;
        auto* node = make<PScene::PNode>(level);
        node->setName("pitcher");
        node->setLocalToWorldMatrix(placement);

        writeClusterFile(props, m_folder / "props.qz");
        writeClusterFile(people, m_folder / "people.qz");
        writeClusterFile(level, m_folder / "town.plv");
    }

    TemporaryFolder m_folder;
    PSharray<PCluster*> m_first;
    PSharray<PString> m_firstNames;
    PSharray<PCluster*> m_second;
    PSharray<PString> m_secondNames;
};

TEST_F(PLevelLoaderTest, ALevelLoadsWithItsDependenciesIntoOneResolvedScene)
{
    writeLevel();
    // The names published by writeLevel went away with its clusters. Without this check, a later
    // lookup could find a leftover object instead of the loaded one.
    ASSERT_EQ(PAssetReference::find("props.qz#lamp"), nullptr);
    const std::string levelPath = m_folder / "town.plv";
    CapturingSink sink;
    int32_t progress = -1;
    ASSERT_EQ(PLevelLoader::loadLevel(m_first, m_firstNames, levelPath.c_str(), {}, {}, progress), PE_OK);
    EXPECT_EQ(progress, 100);
    ASSERT_EQ(m_first.getCount(), 3u);
    ASSERT_EQ(m_firstNames.getCount(), 3u);
    EXPECT_EQ(m_firstNames[0], levelPath.c_str());
    EXPECT_EQ(m_firstNames[1], joined("props.qz").c_str()) << m_firstNames[1].getText();

    // The missing import falls back, with the warning; nothing else is reported.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text, "Failed to find asset gone.qz#matrix of type PWorldMatrix, using fallback\n");

    const PCluster& level = *m_first[0];
    // The three entities were created in one call, so the first object found also gives access to
    // entities[1] and entities[2].
    PCluster::ObjectIteratorBase entityIt(level, getClassDescriptorFor<PEntity>());
    auto* entities = static_cast<PEntity*>(static_cast<PBase*>(entityIt.getObject()));
    ASSERT_NE(entities, nullptr);
    // The name was published as "props.qz#lamp"; the different case here shows that the lookup
    // ignores case.
    const PAssetReference* lamp = PAssetReference::find("PROPS.qz#lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(holds(*m_first[1], lamp->m_asset));
    EXPECT_EQ(entities[1].m_worldMatrix, lamp->m_asset);
    EXPECT_EQ(entities[1].m_worldMatrix->getMatrix().getTranslation().getY(), 8.0f);
    EXPECT_EQ(entities[2].m_worldMatrix, getClassDescriptorFor<PWorldMatrix>().getFallbackObject());
    EXPECT_EQ(PEntity::FindEntityForWorldMatrix(entities[1].m_worldMatrix), &entities[1]);

    // The camera and the node lead back to the entity that their world matrix places.
    PCluster::ObjectIteratorBase cameraIt(level, getClassDescriptorFor<PCameraPerspective>());
    auto* camera = static_cast<PCameraPerspective*>(static_cast<PBase*>(cameraIt.getObject()));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(PEntity::FindEntityForObject(PTypedObject(camera, &getClassDescriptorFor<PCameraPerspective>())),
              &entities[0]);
    PScene::PNode* node = PScene::PNode::findInCluster(level, entities[0].m_worldMatrix);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "pitcher");

    // Both Balls loaded; the people cluster's, loaded later, comes first.
    PNameComponent* ball = PNameComponent::FindFirstWithName("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(holds(*m_first[2], static_cast<PBase*>(ball)));
    ASSERT_NE(ball->getEntity(), nullptr);
    EXPECT_EQ(ball->getEntity()->getComponent(getClassDescriptorFor<PNameComponent>()).m_object,
              static_cast<PBase*>(ball));

    // Loading the level again meets every published name again: warnings, not a failure.
    sink.m_lines.clear();
    EXPECT_EQ(PLevelLoader::loadLevel(m_second, m_secondNames, levelPath.c_str(), {}, {}), PE_OK);
    // Only the level's own cluster is added this time: both dependencies are reported as
    // duplicates and get no entry.
    EXPECT_EQ(m_second.getCount(), 1u);
    ASSERT_GE(sink.m_lines.size(), 2u);
    for (const char* name : {"props.qz", "people.qz"}) {
        const std::string warning = "Encountered duplicate asset " + joined(name) + " while loading level " +
                                    levelPath + ", please check source art.";
        bool seen = false;
        // Scans for an exact match anywhere in the output, since other lines, in other places, are
        // allowed.
        for (const ReportedLine& line : sink.m_lines)
            seen |= line.channel == PChannel::Warning && line.text == warning;
        EXPECT_TRUE(seen) << warning;
    }
}

TEST_F(PLevelLoaderTest, SkippedAndReusedDependenciesAreNotLoaded)
{
    writeLevel();
    const std::string levelPath = m_folder / "town.plv";
    const std::string props = joined("PROPS.QZ");
    const std::string people = joined("people.qz");
    // The two lists act differently. A skipped dependency gets no entry at all, while a reused one
    // keeps its place with a null cluster and its name, leaving the caller to supply the cluster.
    // Hence two entries here: the level, then null for people.qz. The null in the reuse list
    // matches nothing and must be tolerated.
    const char* const reuse[] = {nullptr, people.c_str()};
    const char* const skip[] = {props.c_str(), people.c_str()};
    CapturingSink sink;
    // The span covers just the first skip entry, so props.qz is skipped, matched despite its
    // capitals, and people.qz is left to the reuse list.
    ASSERT_EQ(PLevelLoader::loadLevel(m_first, m_firstNames, levelPath.c_str(), reuse, {skip, 1}), PE_OK);
    ASSERT_EQ(m_first.getCount(), 2u);
    EXPECT_EQ(m_first[1], nullptr);
    EXPECT_EQ(m_firstNames[1], people.c_str());
    EXPECT_EQ(PAssetReference::find("props.qz#lamp"), nullptr);
    // A null path and a missing file are told apart by their results, and neither may leave an
    // entry behind.
    EXPECT_EQ(PLevelLoader::loadLevel(m_second, m_secondNames, nullptr, {}, {}), PE_NULL_POINTER);
    EXPECT_EQ(PLevelLoader::loadLevel(m_second, m_secondNames, (m_folder / "none.plv").c_str(), {}, {}),
              PE_FILE_NOT_FOUND);
    EXPECT_EQ(m_second.getCount(), 0u);
}

TEST_F(PLevelLoaderTest, ALevelWhoseNodeTreeIsBrokenIsRefused)
{
    PCluster broken;
    auto* nodes = make<PScene::PNode>(broken, 2);
    // Each node names the other as its parent, so following parents from either one never reaches
    // a root.
    nodes[0].m_parent = &nodes[1];
    nodes[1].m_parent = &nodes[0];
    writeClusterFile(broken, m_folder / "broken.plv");
    // The file already holds the loop. Clearing the links in memory keeps the destruction of this
    // cluster from following them.
    nodes[0].m_parent = nodes[1].m_parent = nullptr;

    const std::string levelPath = m_folder / "broken.plv";
    CapturingSink sink;
    EXPECT_EQ(PLevelLoader::loadLevel(m_first, m_firstNames, levelPath.c_str(), {}, {}), PE_CORRUPT_DATA);
    // The refusal is reported exactly once, as an error that names the level's file and the same
    // result that loadLevel returns.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "Failed to load cluster " + levelPath + ", error " +
                                        PError::getErrorString(PE_CORRUPT_DATA) + " \n");
}

} // namespace
