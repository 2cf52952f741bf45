// The dynamic geometry test level as the tools write it, read back after the clusters it depends on
// as the game reads it: its skinned and morphed meshes with the networks, network instances and
// source blocks that drive them, published under their nodes' names, and its atlas, animations,
// collection and cards; and malformed sprite, modifier-network, cell-texture and effect
// descriptions refused with their line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/PEngine.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/dynamicgeometry/PLevelModifierNetworkNames.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/sprite/PSpriteAnimationInfo.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"
#include "engine/sprite/PSpriteCollection.h"
#include "engine/sprite/PTextureAtlasInfo.h"
#include "BuiltMedia.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using namespace Vornak::Media;

namespace {

// The trailing slash lets a path relative to the tree, such as effects/Ground.qz, be appended as
// it stands.
const std::string kMediaTree = HARVO_MEDIA_BUILD_DIR "/harvo/media/";

// Copies the whole file into bytes, unformatted and in binary mode. The iterators read the
// stream's buffer directly, so reaching the end does not mark the stream as failed: the result is
// false when the file could not be opened, and bytes is then empty.
bool readMedia(const std::string& path, std::string& bytes)
{
    std::ifstream file(kMediaTree + path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return bool(file);
}

// The level and the clusters it depends on, loaded in the game's order, imports resolved.
class DynamicGeometryLevelTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so the tests may take the clusters
    // as loaded.
    void SetUp() override
    {
        // An empty string means success; otherwise the returned text shows up in the failure.
        // Dependencies come before the clusters that import from them, and the level must stay
        // last because level() takes the last cluster.
        ASSERT_EQ(loadBuiltMedia({"effects/Ground.qz", "textures/Plain.qz", "materials/PolePaint.qz", "materials/Flag.qz",
                                  "effects/Sprite.qz", "meshes/SpriteQuad.qz", "tests/SpriteCells.qz",
                                  "tests/DynamicGeometry.plv.qz"},
                                 m_clusters),
                  "");
    }

    // Holds only while the level is the last path given to loadBuiltMedia; a cluster added after
    // it would be searched in its place.
    const PCluster& level() const { return *m_clusters.back(); }

    // The fixture owns the clusters, and googletest makes a new fixture for each test, so no test
    // sees another's changes to the loaded level.
    std::vector<std::unique_ptr<PCluster>> m_clusters;
};

TEST_F(DynamicGeometryLevelTest, TheSkinnedArmIsPosedAndDrivenBySkinSourcesPublishedUnderItsNode)
{
    auto* state = published<PModifierNetworkInstance>(getLevelNetworkInstanceName("SkinnedArm"));
    ASSERT_NE(state, nullptr);
    const PModifierNetwork* network = state->m_modifierNetwork;
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->m_isCompiled);
    ASSERT_NE(network->m_infoPacket, nullptr) << "the compiled network's packet loads with it";
    // Asserted, not just expected, because the next line reads modifier 0.
    ASSERT_EQ(network->getModifierCount(), 1u);
    EXPECT_STREQ(network->m_modifiers[0].m_modifier->getName(), "SkinVertexLocal");

    // Positions, full weight on the vertex's joint, and the joint's index: the upper arm's four
    // vertices ride the shoulder, the hand's two the elbow.
    const char* semantics[] = {"SkinnableVertex", "SkinWeights", "SkinIndices"};
    // Kept in the order of semantics, so that the value checks below can take positions, weights
    // and indices as 0, 1 and 2.
    std::vector<const PGeometry::PDynamicDataBlock*> sources;
    for (uint32_t q = 0; q < 3; ++q) {
        // The number q picks both the published source and the semantic it must carry, so a source
        // written in another order fails here.
        const auto* block = published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName("SkinnedArm", q));
        ASSERT_NE(block, nullptr) << q;
        ASSERT_EQ(block->m_streams.getCount(), 1u);
        EXPECT_EQ(block->m_streams[0].m_renderDataType, PGeometry::PRenderDataType::findStaticType(semantics[q]));
        // Six vertices: the upper arm's four and the hand's two.
        EXPECT_EQ(block->m_elementCount, 6u);
        EXPECT_EQ(block->checkLayout(), PE_OK);
        sources.push_back(block);
    }
    // Positions are three floats each, so float 12 is 4 * 3, the x of vertex 4.
    EXPECT_EQ(valuesOf<float>(*sources[0])[12], 2.0f) << "vertex 4 lies at the hand's end";
    // Four weights to a vertex, 24 in all. Comparing the whole vector also fixes the count.
    EXPECT_EQ(valuesOf<float>(*sources[1]), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                                                 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    const std::vector<uint8_t> indices = valuesOf<uint8_t>(*sources[2]);
    // Each vertex has four index bytes, and byte 4 * v is the one that carries the full weight:
    // vertex 4 reads byte 16 and must name joint 1. The other three have no weight, so their
    // values are not checked.
    for (uint32_t v = 0; v < 6; ++v)
        EXPECT_EQ(indices[4 * v], v < 4 ? 0 : 1) << v;

    // The elbow stands a metre along x and is turned a quarter anticlockwise; binding undoes its place.
    const PGeometry::PMesh* mesh = nullptr;
    // The arm is recognised by its two joints, and instances of other meshes are passed over.
    // Another two-joint mesh added to the level would be held to the arm's pose as well.
    for (const PRendering::PMeshInstance* instance : allOf<PRendering::PMeshInstance>(level())) {
        if (instance->m_mesh->getJointCount() == 2)
            mesh = instance->m_mesh;
        else
            continue;
        const auto pose = instance->m_currentPose[1].toMatrix4();
        // Elements are addressed by column, then row: the x axis turns to +y here and the y axis
        // to -x on the next line. The turned elements get a tolerance, while the elbow's place is
        // compared exactly.
        EXPECT_NEAR(pose.getElem(0, 1), 1.0f, 1e-6f);
        EXPECT_NEAR(pose.getElem(1, 0), -1.0f, 1e-6f);
        EXPECT_EQ(pose.getTranslation().getX(), 1.0f);
        // Culling boxes the posed arm: the hand reaches a metre and a quarter up y.
        EXPECT_NEAR(instance->getBounds()->m_min[1] + instance->getBounds()->m_size[1], 1.0f, 1e-5f);
    }
    // Without this, a level with no two-joint instance would pass, since the checks in the loop
    // would never have run.
    ASSERT_NE(mesh, nullptr);
    // The shoulder is the root, marked by -1, and the elbow hangs from joint 0.
    EXPECT_EQ(mesh->m_matrixParents[0], -1);
    EXPECT_EQ(mesh->m_matrixParents[1], 0);
    // The bind matrix takes a vertex into the elbow's space before the pose is applied: x = 2
    // becomes 1, a metre out from the joint.
    EXPECT_EQ(mesh->m_skeletonMatrices[1].toMatrix4().getTranslation().getX(), -1.0f);
    ASSERT_EQ(mesh->m_meshSegments[0].m_skinBones.getCount(), 2u);
    // The segment's bone 1 is joint 1 of the hierarchy, so both numberings agree on the elbow.
    EXPECT_EQ(mesh->m_meshSegments[0].m_skinBones[1].m_hierarchyMatrixIndex, 1u);
}

TEST_F(DynamicGeometryLevelTest, TheMorphedSheetBlendsItsTargetsByTheWeightsOfItsNetworkInstance)
{
    auto* state = published<PModifierNetworkInstance>(getLevelNetworkInstanceName("MorphedSheet"));
    ASSERT_NE(state, nullptr);
    const PModifierNetwork* network = state->m_modifierNetwork;
    ASSERT_NE(network, nullptr);
    EXPECT_STREQ(network->m_modifiers[0].m_modifier->getName(), "Morph23");
    ASSERT_EQ(network->getInputCount(), 2u);
    // Target q takes weight q: the first what the second leaves of 1.
    const auto* weights = static_cast<const PMorphModifierWeightsUserDataObject*>(state->getModifierUserData(0));
    // The cast above is unchecked: it relies on modifier 0 being the morph modifier named earlier.
    ASSERT_NE(weights, nullptr);
    for (uint32_t q = 0; q < 2; ++q) {
        // The input's info is the index of its weight, which ties target q to weight q.
        EXPECT_EQ(network->m_inputs[q].m_info, q);
        EXPECT_EQ(weights->getMorphWeight(q), 0.5f);
        const auto* target = published<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName("MorphedSheet", q));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->m_streams[0].m_renderDataType, PGeometry::PRenderDataType::findStaticType("Vertex"));
        // Float 7 is the y of vertex 2, at three floats to a position. With both weights at 0.5
        // the blended apex stands at 0.5 * 0.4 + 0.5 * 2.4 = 1.4.
        EXPECT_EQ(valuesOf<float>(*target)[7], q == 0 ? 0.4f : 2.4f) << "the apex's y";
    }
}

TEST_F(DynamicGeometryLevelTest, CardsPlayTheirAtlasCellsInTheCollectionScaledToAMetre)
{
    const std::vector<PSprite::PTextureAtlasInfo*> atlases = allOf<PSprite::PTextureAtlasInfo>(level());
    ASSERT_EQ(atlases.size(), 1u);
    const PSprite::PTextureAtlasInfo& atlas = *atlases[0];
    ASSERT_NE(atlas.m_texture, nullptr);
    ASSERT_EQ(atlas.m_subTextures.getCount(), 4u);
    EXPECT_STREQ(atlas.m_subTextures[3].m_name.getText(), "Magenta");
    EXPECT_EQ(atlas.m_subTextures[3].m_uOrigin, 0.5f);
    EXPECT_EQ(atlas.m_subTextures[3].m_textureSizeY, 0.5f);

    const std::vector<PSprite::PSpriteCollection*> collections = allOf<PSprite::PSpriteCollection>(level());
    ASSERT_EQ(collections.size(), 1u);
    // Room for exactly the four cards counted below.
    EXPECT_EQ(collections[0]->getMaxSpriteCount(), 4u);
    EXPECT_FALSE(collections[0]->isInitialised()) << "the game initialises a loaded collection";
    ASSERT_NE(collections[0]->getMaterial(), nullptr);

    const std::vector<PSprite::PSpriteAnimationInfoInstance*> cards = allOf<PSprite::PSpriteAnimationInfoInstance>(level());
    // The cards are told apart by their place in the list: 1 is flipped in x, 2 in y, and 3 is the
    // flipbook. Reordering the level's nodes can therefore break the checks below.
    ASSERT_EQ(cards.size(), 4u);
    const PSprite::PSpriteAnimationInfoInstance& flipbook = *cards[3];
    // Compares addresses: the card must point at the very collection loaded with the level, not at
    // an equal one.
    EXPECT_EQ(flipbook.m_spriteCollection, collections[0]);
    EXPECT_EQ(flipbook.m_interval, 0.5f);
    EXPECT_EQ(flipbook.m_spriteID, -1);
    ASSERT_NE(flipbook.m_spriteAnimInfo, nullptr);
    EXPECT_EQ(flipbook.m_spriteAnimInfo->m_textureAtlasInfo, &atlas);
    ASSERT_EQ(flipbook.m_spriteAnimInfo->getSubTextureCount(), 2u);
    // Frames are indices into the atlas's rectangles, so the flipbook starts on 3, Magenta, and
    // goes on to 0.
    EXPECT_EQ(flipbook.m_spriteAnimInfo->m_subTextureIDs[0], 3u);
    EXPECT_EQ(flipbook.m_spriteAnimInfo->m_subTextureIDs[1], 0u);
    EXPECT_TRUE(cards[1]->m_flipX);
    EXPECT_TRUE(cards[2]->m_flipY);
    // 16 texels at 1/16 a texel.
    const auto placement = flipbook.m_localToWorldMatrix->getMatrix4();
    EXPECT_NEAR(placement.getElem(0, 0) * 16.0f, 1.0f, 1e-6f);
}

// A level over the runtime tree's sprite assets, with `insert` in place of its sprite lists and
// nodes.
std::string refusal(const std::string& insert)
{
    MediaSource source;
    MediaCluster cluster;
    // The level's listed dependencies are read from the built tree, so these cases need the media
    // to have been built.
    cluster.setDependencyReader(readMedia);
    const std::string text = "level:\n"
                             "  dependencies: [effects/Ground.qz, textures/Plain.qz, materials/Flag.qz,\n"
                             "                 effects/Sprite.qz, meshes/SpriteQuad.qz, tests/SpriteCells.qz]\n" +
                             insert;
    // The level is built only if the text parses. An accepted description gives an empty string,
    // which matches none of the expected refusals.
    if (source.parse("bad.yaml", text) && buildLevel(source, cluster))
        return "";
    // Parsing and building both report through the source, so one call fetches either message.
    return source.error();
}

const std::string kAtlas = "  atlases:\n"
                           "    - name: Cells\n"
                           "      texture: SpriteCellsTexture\n"
                           "      sub_textures: [{name: Red, origin: [0, 0], size: [0.5, 0.5]}]\n";

TEST(DynamicGeometryMediaTest, MalformedSpriteAndModifiedMeshDescriptionsAreRefusedAtTheirLine)
{
    // Each case breaks one rule. The first rectangle ends at 0.75 + 0.5 = 1.25, outside the
    // texture; the weights 0.5 and 0.6 add up to 1.1; joint B, at index 1, names itself as parent,
    // where only the earlier joint 0 is allowed; and the last arm has a vertex on joint 1 with
    // only joint 0 defined.
    const struct {
        std::string insert;
        const char* refusal;
    } cases[] = {
        {"  atlases: [{name: Cells, texture: SpriteCellsTexture, sub_textures: [{name: A, origin: [0.75, 0], "
         "size: [0.5, 1]}]}]\n  nodes: []\n",
         "bad.yaml:4: a rectangle lies inside the texture, from 0 to 1, and is not empty"},
        {kAtlas + "  sprite_animations: [{name: Empty, atlas: Cells, frames: []}]\n  nodes: []\n",
         "bad.yaml:8: an animation needs a frame"},
        {kAtlas + "  sprite_animations: [{name: Lost, atlas: Cells, frames: [Red, Blue]}]\n  nodes: []\n",
         "bad.yaml:8: the atlas has no rectangle \"Blue\""},
        {kAtlas + "  nodes:\n    - {name: Card, position: [0, 0, 0], sprite: {collection: Cards, animation: A, "
                  "interval: 1}}\n",
         "bad.yaml:9: the level has no sprite collection \"Cards\""},
        {"  nodes:\n    - name: Sheet\n      position: [0, 0, 0]\n      morphed:\n        materials: [Flag]\n"
         "        targets: [[[0, 0, 0], [1, 0, 0], [0, 1, 0]], [[0, 0, 0], [1, 0, 0], [0, 2, 0]]]\n"
         "        coordinates: [[0, 0], [1, 0], [0, 1]]\n        weights: [0.5, 0.6]\n        indices: [0, 1, 2]\n",
         "bad.yaml:11: the weights must add up to 1: the first target takes what the others leave"},
        {"  nodes:\n    - name: Sheet\n      position: [0, 0, 0]\n      morphed:\n        materials: [Flag]\n"
         "        targets: [[[0, 0, 0], [1, 0, 0], [0, 1, 0]], [[0, 0, 0], [1, 0, 0]]]\n"
         "        coordinates: [[0, 0], [1, 0], [0, 1]]\n        weights: [0.5, 0.5]\n        indices: [0, 1, 2]\n",
         "bad.yaml:9: a target has a position for each vertex"},
        {"  nodes:\n    - name: Arm\n      position: [0, 0, 0]\n      skinned:\n        materials: [Flag]\n"
         "        joints: [{name: A, position: [0, 0, 0]}, {name: B, parent: 1, position: [1, 0, 0]}]\n"
         "        vertices: [[0, 0, 0, 0, 0, 0], [1, 0, 0, 0, 0, 0], [0, 1, 0, 0, 0, 1]]\n        indices: [0, 1, 2]\n",
         "bad.yaml:9: expected a whole number from 0 to 0"},
        {"  nodes:\n    - name: Arm\n      position: [0, 0, 0]\n      skinned:\n        materials: [Flag]\n"
         "        joints: [{name: A, position: [0, 0, 0]}]\n"
         "        vertices: [[0, 0, 0, 0, 0, 0], [1, 0, 0, 0, 0, 0], [0, 1, 0, 0, 0, 1]]\n        indices: [0, 1, 2]\n",
         "bad.yaml:10: the last value names a joint by its index"},
    };
    // The whole message is compared, file name and line included, so adding a line to a case moves
    // the number it must expect.
    for (const auto& test : cases)
        EXPECT_EQ(refusal(test.insert), test.refusal) << test.insert;
}

} // namespace
