/*
 * Drives a sprite collection through its public calls and compares what a caller can see: return
 * codes, live ids, the order of ids handed out, and the records that reach the instance block.
 * Most tests build a SpriteScene, initialise its collection with a small capacity, add sprites
 * whose x equals their id, and then edit between map and unmap. Since unmap does the upload, the
 * uploaded x values show which id sits in which slot. Two helpers take a snapshot of the visible
 * state and of the next free ids, so that a refused call can be shown to change nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/sprite/tests/SpriteFixtures.h"

using namespace Plinth;
using namespace Plinth::PSprite;
using namespace Plinth::PSprite::Testing;

namespace {

class SpriteCollectionTest : public SpriteTest {};

// What a caller can see of a collection: its counts, which ids are live, and the records it uploads.
struct Observed {
    uint32_t m_capacity;
    uint32_t m_count;
    std::vector<bool> m_live;
    std::vector<float> m_uploadedX;

    // Compares member by member; the vectors also compare by length, so a lost or extra record
    // shows up as a difference.
    bool operator==(const Observed&) const = default;
};

Observed observe(SpriteScene& scene)
{
    Observed observed{scene.collection.getMaxSpriteCount(), scene.collection.getCurrentSpriteCount(), {}, {}};
    // Two ids past the capacity are asked too, to show that ids out of range answer false.
    for (uint32_t id = 0; id < observed.m_capacity + 2; ++id)
        observed.m_live.push_back(scene.collection.isInCollection(id));
    // An empty bracket forces a fresh upload, because unmap does nothing on an unmapped
    // collection. It also moves the block on to the next buffer of its ring.
    scene.collection.map();
    scene.collection.unmap();
    observed.m_uploadedX = scene.uploadedX();
    return observed;
}

// The ids the next additions hand out, taken back out again so that the collection stays as it was.
std::vector<int> nextIds(PSpriteCollection& collection, int count)
{
    std::vector<int> ids;
    collection.map();
    for (int i = 0; i < count; ++i)
        ids.push_back(collection.addSprite());
    // Removal runs backwards because the id freed last is handed out first. If 1 and 3 were taken,
    // freeing 3 and then 1 leaves 1 at the head with 3 behind it, as before. Each removed sprite
    // is also in the last used slot, so no live record moves. Entries of -1, from a full
    // collection, are skipped.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        if (*id >= 0) {
            EXPECT_EQ(collection.removeSprite(uint32_t(*id)), PE_OK);
        }
    }
    collection.unmap();
    return ids;
}

} // namespace

TEST_F(SpriteCollectionTest, InitialisingMakesADrawableInstanceOnceAndNeedsEveryPiece)
{
    {
        // The three calls can share a scene because a missing piece is refused before anything is
        // made: no mesh instance exists after them.
        SpriteScene scene;
        EXPECT_EQ(scene.collection.initialize(scene.cluster, 4, scene.material, scene.texture, nullptr, false),
                  PE_INSUFFICIENT_INFORMATION);
        EXPECT_EQ(scene.collection.initialize(scene.cluster, 4, nullptr, scene.texture, &scene.mesh, false),
                  PE_INSUFFICIENT_INFORMATION);
        EXPECT_EQ(scene.collection.initialize(scene.cluster, 4, scene.material, nullptr, &scene.mesh, false),
                  PE_INSUFFICIENT_INFORMATION);
        EXPECT_FALSE(scene.collection.isInitialised());
        EXPECT_EQ(scene.collection.getMeshInstance(), nullptr);
    }
    SpriteScene scene;
    ASSERT_EQ(scene.initialize(4), PE_OK);
    PSpriteCollection& collection = scene.collection;
    EXPECT_TRUE(collection.isInitialised());
    EXPECT_EQ(collection.getMaxSpriteCount(), 4u);
    PRendering::PMeshInstance* instance = collection.getMeshInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->m_mesh, &scene.mesh);
    EXPECT_EQ(instance->getMaterialSet().getMaterialCount(), 1u);
    EXPECT_EQ(instance->getMaterialSet().getMaterial(0), scene.material);
    ASSERT_NE(instance->m_instanceSegment, nullptr);
    // The mesh instance draws from the very block the collection uploads into, not from a copy.
    EXPECT_EQ(instance->m_instanceSegment->getVertexDataBlock(0), collection.getInstanceDataBlock());
    ASSERT_NE(instance->getBounds(), nullptr);
    EXPECT_EQ(instance->getBounds()->m_meshInstance, instance);

    // The instance stream: 48-byte records, three four-float elements.
    const PGeometry::PDataBlockD3D11& block = *collection.getInstanceDataBlock();
    // Four records of 48 bytes make 192, and the three elements start at bytes 0, 16 and 32, which
    // fills each record without a gap.
    EXPECT_EQ(block.m_stride, 48u);
    EXPECT_EQ(block.m_dataSize, 4u * 48u);
    EXPECT_TRUE(block.isBound());
    const char* semantics[] = {"InstanceTransform0", "InstanceTransform1", "InstanceTransform2"};
    ASSERT_EQ(block.m_streams.getCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(block.m_streams[i].m_offset, 16 * i);
        EXPECT_EQ(block.m_streams[i].m_type, 3);
        EXPECT_EQ(block.m_streams[i].m_renderDataType, PGeometry::PRenderDataType::findStaticType(semantics[i]));
    }

    // The texture goes into the material with a clamped linear sampler of the collection's own.
    const PRendering::PEffectVariant& variant = *scene.material->m_effectVariant;
    const auto* texture = static_cast<const PRendering::PShaderParameterCaptureBufferTexture2D*>(
        scene.material->m_parameterBuffer->getShaderParameterData(
            *PRendering::findShaderParameterDefinition(variant, "TextureSampler")));
    EXPECT_EQ(texture->m_parameterType, 66u);
    EXPECT_EQ(texture->m_texture, scene.texture);
    ASSERT_NE(texture->m_samplerState, nullptr);
    EXPECT_EQ(texture->m_samplerState->m_wrapS, 2);
    EXPECT_EQ(texture->m_samplerState->m_wrapT, 2);
    EXPECT_EQ(texture->m_samplerState->m_minFilter, 5);
    EXPECT_EQ(texture->m_samplerState->m_magFilter, 1);
    const auto* sampler = static_cast<const PRendering::PShaderParameterCaptureBufferSampler*>(
        scene.material->m_parameterBuffer->getShaderParameterData(
            *PRendering::findShaderParameterDefinition(variant, "LinearClampSampler")));
    // Pointer equality: both parameters refer to the same sampler object.
    EXPECT_EQ(sampler->m_samplerState, texture->m_samplerState);

    // A second initialisation changes nothing.
    PGeometry::PMesh other;
    // The null material and texture would give PE_INSUFFICIENT_INFORMATION if the arguments were
    // looked at first. PE_OK shows that the initialised check comes before them, and the capacity
    // stays 4, not 9.
    EXPECT_EQ(collection.initialize(scene.cluster, 9, nullptr, nullptr, &other, true), PE_OK);
    EXPECT_EQ(collection.getMaxSpriteCount(), 4u);
    EXPECT_EQ(collection.getMeshInstance(), instance);
}

TEST_F(SpriteCollectionTest, TheTextureParameterMustTakeATextureWithSampler)
{
    // initialize passes on the code of its texture step, so each row names the answer
    // setTextureAtlas gives for that parameter list.
    const struct {
        const char* name;
        std::initializer_list<ParameterRow> parameters;
        PResult expected;
    } cases[] = {
        {"no parameter", {{"Other", kTextureWithSampler, kRecord}}, PE_UNKNOWN_ERROR},
        {"a 3D texture", {{"TextureSampler", 67, kRecord}}, PE_INVALID_ARGUMENT},
        {"a plain value", {{"TextureSampler", 64, 0}}, PE_INVALID_ARGUMENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row, because a failed initialize keeps what it has built for
        // another try.
        SpriteScene scene(c.parameters);
        EXPECT_EQ(scene.initialize(2), c.expected);
        EXPECT_FALSE(scene.collection.isInitialised());
    }
}

TEST_F(SpriteCollectionTest, IdsComeInOrderAndAreReusedLastFreedFirst)
{
    SpriteScene scene;
    ASSERT_EQ(scene.initialize(4), PE_OK);
    PSpriteCollection& collection = scene.collection;
    EXPECT_EQ(scene.addSprites(3), (std::vector<uint32_t>{0, 1, 2}));
    collection.map();
    // The free list is a stack with the ids never used at its bottom. Here it holds 3, and freeing
    // 1 puts 1 on top.
    EXPECT_EQ(collection.removeSprite(1), PE_OK);
    EXPECT_EQ(collection.addSprite(), 1);
    // Freeing 0 and then 2 leaves the list as 2, 0, 3, which is the order of the next three
    // additions. After them the head equals the capacity, 4, and that is what full means.
    EXPECT_EQ(collection.removeSprite(0), PE_OK);
    EXPECT_EQ(collection.removeSprite(2), PE_OK);
    EXPECT_EQ(collection.addSprite(), 2);
    EXPECT_EQ(collection.addSprite(), 0);
    EXPECT_EQ(collection.addSprite(), 3);
    EXPECT_EQ(collection.addSprite(), -1) << "full";
    // Clearing rebuilds the list in ascending order, so the ids come out as 0, 1, 2, 3 whatever
    // was freed before.
    EXPECT_EQ(collection.removeAllSprites(), PE_OK);
    EXPECT_EQ(collection.getCurrentSpriteCount(), 0u);
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(collection.addSprite(), id);
    EXPECT_EQ(collection.unmap(), PE_OK);
}

TEST_F(SpriteCollectionTest, RemovingMovesTheLastRecordIntoTheHole)
{
    SpriteScene scene;
    ASSERT_EQ(scene.initialize(4), PE_OK);
    PSpriteCollection& collection = scene.collection;
    scene.addSprites(3);
    EXPECT_EQ(scene.uploadedX(), (std::vector<float>{0, 1, 2}));
    collection.map();
    EXPECT_EQ(collection.removeSprite(2), PE_OK) << "the last slot: nothing moves";
    EXPECT_EQ(collection.unmap(), PE_OK);
    EXPECT_EQ(scene.uploadedX(), (std::vector<float>{0, 1}));

    collection.map();
    // Id 2 comes back with the default record, so its x has to be set again for the upload to tell
    // it apart.
    EXPECT_EQ(collection.addSprite(), 2);
    EXPECT_EQ(collection.setPosition(2, 2.0f, 0.0f), PE_OK);
    // Slot 0 becomes the hole and the record of slot 2, the last, moves into it. The index map
    // must follow, so that id 2 now leads to slot 0.
    EXPECT_EQ(collection.removeSprite(0), PE_OK);
    PSpriteAttributes* record = nullptr;
    ASSERT_EQ(collection.getSpriteAttributes(2, record), PE_OK);
    EXPECT_EQ(record->m_posX, 2.0f);
    EXPECT_EQ(collection.setDepth(2, -4.0f), PE_OK) << "the moved id still reaches its record";
    EXPECT_EQ(collection.unmap(), PE_OK);
    // The upload is in slot order: id 2 in slot 0, then id 1, which never moved.
    const std::vector<PSpriteAttributes> records = scene.uploaded();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].m_posX, 2.0f);
    EXPECT_EQ(records[0].m_depth, -4.0f);
    EXPECT_EQ(records[1].m_posX, 1.0f);
    EXPECT_FALSE(collection.isInCollection(0));
    EXPECT_TRUE(collection.isInCollection(1));
    EXPECT_TRUE(collection.isInCollection(2));
}

// Each refused call leaves every count, id, link and record as it was.
TEST_F(SpriteCollectionTest, RefusedCallsChangeNothing)
{
    using C = PSpriteCollection;
    const struct {
        const char* name;
        std::function<PResult(C&)> call;
        PResult expected;
    } cases[] = {
        // id 1 was removed; id 3 was never handed out; 4 and 0xFFFFFFFF lie beyond the capacity.
        {"removing a removed id", [](C& c) { return c.removeSprite(1); }, PE_INVALID_ARGUMENT},
        {"removing an id never handed out", [](C& c) { return c.removeSprite(3); }, PE_INVALID_ARGUMENT},
        {"removing beyond the capacity", [](C& c) { return c.removeSprite(4); }, PE_OUT_OF_RANGE},
        {"removing the largest id", [](C& c) { return c.removeSprite(0xFFFFFFFFu); }, PE_OUT_OF_RANGE},
        {"placing a removed id", [](C& c) { return c.setPosition(1, 9.0f, 9.0f); }, PE_INVALID_ARGUMENT},
        {"placing beyond the capacity", [](C& c) { return c.setPosition(7, 9.0f, 9.0f); }, PE_OUT_OF_RANGE},
        {"turning beyond the capacity", [](C& c) { return c.setRotation(4, 1.0f); }, PE_OUT_OF_RANGE},
        {"a record beyond the capacity",
         [](C& c) {
             PSpriteAttributes record;
             return c.setSpriteAttributes(100, record);
         },
         PE_OUT_OF_RANGE},
        {"reading a removed id",
         [](C& c) {
             PSpriteAttributes* record = nullptr;
             return c.getSpriteAttributes(1, record);
         },
         PE_INVALID_ARGUMENT},
        {"shrinking below the live count", [](C& c) { return c.setMaxSpriteCount(1, true); }, PE_OUT_OF_RANGE},
        {"shrinking past a live id", [](C& c) { return c.setMaxSpriteCount(2, false); }, PE_OUT_OF_RANGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteScene scene;
        ASSERT_EQ(scene.initialize(4), PE_OK);
        scene.addSprites(3);
        scene.collection.map();
        // Leaves ids 0 and 2 live and a free list of 1, 3. A capacity of 1 is too small for two
        // sprites even with a reset. A capacity of 2 would hold both by count, but ids would then
        // end at 1 and cut off id 2.
        ASSERT_EQ(scene.collection.removeSprite(1), PE_OK);
        scene.collection.unmap();
        // The two snapshots complement each other: observe sees counts, live ids and records, and
        // nextIds sees the order of the free list, which no getter shows.
        const Observed before = observe(scene);
        const std::vector<int> nextBefore = nextIds(scene.collection, 3);
        scene.collection.map();
        // Called while mapped, so that the refusal comes from the id or the capacity and not from
        // a missing bracket.
        EXPECT_EQ(c.call(scene.collection), c.expected);
        scene.collection.unmap();
        EXPECT_EQ(observe(scene), before);
        EXPECT_EQ(nextIds(scene.collection, 3), nextBefore);
        // Pins the snapshot to known values, since two equal but wrong lists would satisfy the
        // comparison above: 1 was freed last, 3 was never used, and then the collection is full.
        EXPECT_EQ(nextBefore, (std::vector<int>{1, 3, -1}));
    }
}

TEST_F(SpriteCollectionTest, UnmappedAndFullCollectionsRefuseChanges)
{
    SpriteScene scene;
    ASSERT_EQ(scene.initialize(2), PE_OK);
    PSpriteCollection& collection = scene.collection;
    // Any value that addSprite would not produce here; finding it unchanged shows that a refused
    // addition leaves the caller's variable alone.
    uint32_t id = 7;
    EXPECT_EQ(collection.addSprite(id), PE_INVALID_ARGUMENT);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(collection.addSprite(), -1);
    scene.addSprites(2);
    PSpriteAttributes record;
    PSpriteAttributes* found = nullptr;
    // Every call in the list runs before the loop checks the first result. Note the codes: an
    // unmapped addition answers PE_INVALID_ARGUMENT, these calls PE_UNKNOWN_ERROR. Both ids are
    // live here, so the missing bracket is the only reason to refuse.
    for (PResult result : {collection.setPosition(0, 1, 1), collection.setRotation(0, 1), collection.setSpriteSize(0, 1, 1),
                           collection.setDepth(0, 1), collection.setSpriteTextureSize(0, 1, 1),
                           collection.setSpriteTextureOrigin(0, 1, 1), collection.setSpriteTextureSizeNormalized(0, 1, 1),
                           collection.setSpriteTextureOriginNormalized(0, 1, 1), collection.setSpriteAttributes(0, record),
                           collection.getSpriteAttributes(0, found), collection.removeSprite(0)})
        EXPECT_EQ(result, PE_UNKNOWN_ERROR);
    EXPECT_EQ(collection.getCurrentSpriteCount(), 2u);
    collection.map();
    // Mapped this time, so being full is the only reason left for the same code.
    EXPECT_EQ(collection.addSprite(id), PE_INVALID_ARGUMENT) << "full";
    EXPECT_EQ(collection.getCurrentSpriteCount(), 2u);
    collection.unmap();
}

TEST_F(SpriteCollectionTest, SettersWriteTheSpritesRecord)
{
    SpriteScene scene;
    ASSERT_EQ(scene.initialize(2), PE_OK);
    PSpriteCollection& collection = scene.collection;
    scene.addSprites(2);
    collection.map();
    PSpriteAttributes* record = nullptr;
    ASSERT_EQ(collection.getSpriteAttributes(1, record), PE_OK);
    // A new sprite has the default record.
    const float defaults[12] = {0, 0, 0, 1, 0, 0, 1, 1, 100, 100, -10, 0};
    PSpriteAttributes fresh;
    // Twelve floats are exactly the 48 bytes of a record, so the array gives every field in order
    // and the comparison below covers the whole record bit by bit.
    std::memcpy(static_cast<void*>(&fresh), defaults, sizeof defaults);
    // Id 1 sits in the last slot, so removing and adding it again gives back both the id and the
    // slot. That is why the pointer taken above still reaches its record.
    collection.removeSprite(1);
    EXPECT_EQ(collection.addSprite(), 1);
    EXPECT_EQ(std::memcmp(record, &fresh, sizeof fresh), 0);

    // Texels are divided by the texture's 512 x 256: 128 / 512 and 64 / 256 are both 0.25. For the
    // size below, 256 / 512 is 0.5 and 32 / 256 is 0.125.
    EXPECT_EQ(collection.setSpriteTextureOrigin(1, 128, 64), PE_OK);
    EXPECT_EQ(record->m_uOrigin, 0.25f);
    EXPECT_EQ(record->m_vOrigin, 0.25f);
    EXPECT_EQ(collection.setSpriteTextureSize(1, 256, 32), PE_OK);
    EXPECT_EQ(record->m_textureSizeX, 0.5f);
    EXPECT_EQ(record->m_textureSizeY, 0.125f);
    // Normalised values are stored as given, with no clamp to the range 0 to 1. Negative sizes are
    // needed for mirrored frames.
    EXPECT_EQ(collection.setSpriteTextureOriginNormalized(1, -0.5f, 2.0f), PE_OK);
    EXPECT_EQ(collection.setSpriteTextureSizeNormalized(1, -0.25f, 3.0f), PE_OK);
    EXPECT_EQ(record->m_uOrigin, -0.5f);
    EXPECT_EQ(record->m_vOrigin, 2.0f);
    EXPECT_EQ(record->m_textureSizeX, -0.25f);
    EXPECT_EQ(record->m_textureSizeY, 3.0f);
    EXPECT_EQ(collection.setRotation(1, 0.5f), PE_OK);
    EXPECT_EQ(record->m_phi, 0.5f);
    // The sine and cosine are stored beside the angle, so setRotation has to write all three
    // fields together.
    EXPECT_EQ(record->m_sinPhi, float(std::sin(0.5)));
    EXPECT_EQ(record->m_cosPhi, float(std::cos(0.5)));
    EXPECT_EQ(collection.setSpriteSize(1, 3.0f, 4.0f), PE_OK);
    EXPECT_EQ(record->m_spriteSizeX, 3.0f);
    EXPECT_EQ(record->m_spriteSizeY, 4.0f);
    // The whole record is copied, nothing recomputed.
    PSpriteAttributes given;
    // The angle is 2 while the sine and cosine keep their defaults; the byte comparison would fail
    // if setSpriteAttributes worked them out again.
    given.m_phi = 2.0f;
    given.m_posY = 7.0f;
    EXPECT_EQ(collection.setSpriteAttributes(1, given), PE_OK);
    EXPECT_EQ(std::memcmp(record, &given, sizeof given), 0);

    // Texel sizes need a texture of some size to divide by.
    scene.texture->m_width = 0;
    // Only the width was set to 0, which is enough to refuse although the origin needs both
    // divisions.
    EXPECT_EQ(collection.setSpriteTextureOrigin(1, 1, 1), PE_INSUFFICIENT_INFORMATION);
    // Taking the texture away is allowed and answers PE_OK; it is the next call in texels that
    // refuses.
    EXPECT_EQ(collection.setTextureAtlas(nullptr), PE_OK);
    EXPECT_EQ(collection.setSpriteTextureSize(1, 1, 1), PE_INSUFFICIENT_INFORMATION);
    EXPECT_EQ(std::memcmp(record, &given, sizeof given), 0);
    collection.unmap();
}

TEST_F(SpriteCollectionTest, TheUploadIsBackToFrontWhenSortedAndBoundsTheQuads)
{
    for (const bool sort : {false, true}) {
        SCOPED_TRACE(sort);
        SpriteScene scene;
        ASSERT_EQ(scene.initialize(4, sort), PE_OK);
        PSpriteCollection& collection = scene.collection;
        scene.addSprites(3);
        collection.map();
        // Sorting puts the smallest depth first: -20, -15, -10 belong to ids 1, 2, 0, whose x
        // values are 10, 2, 0. Unsorted, the records go out in slot order as 0, 10, 2.
        const float depths[] = {-10.0f, -20.0f, -15.0f};
        for (uint32_t id = 0; id < 3; ++id) {
            collection.setDepth(id, depths[id]);
            collection.setSpriteSize(id, 2.0f, 4.0f);
            // A rotation that would change the extent of each quad if the bounds took it into
            // account.
            collection.setRotation(id, 1.0f);
        }
        collection.setPosition(1, 10.0f, -3.0f);
        EXPECT_EQ(collection.unmap(), PE_OK);
        EXPECT_EQ(scene.uploadedX(), sort ? (std::vector<float>{10, 2, 0}) : (std::vector<float>{0, 10, 2}));
        // The store keeps its slots whatever the upload's order.
        collection.map();
        PSpriteAttributes* record = nullptr;
        ASSERT_EQ(collection.getSpriteAttributes(1, record), PE_OK);
        EXPECT_EQ(record->m_posX, 10.0f);
        collection.unmap();

        // Unrotated quads: x from -1 to 11, y from -5 to 2, depth from -20 to -10.
        const PRendering::PMeshInstanceBounds& bounds = *collection.getMeshInstance()->getBounds();
        // Half of a 2 x 4 quad is 1 by 2. The lowest x is 0 - 1 and the highest 10 + 1, so the
        // width is 12; the lowest y is -3 - 2 and the highest 0 + 2, so the height is 7. The
        // second array is a size, not a maximum.
        EXPECT_EQ(std::vector<float>(bounds.m_min, bounds.m_min + 3), (std::vector<float>{-1.0f, -5.0f, -20.0f}));
        EXPECT_EQ(std::vector<float>(bounds.m_size, bounds.m_size + 3), (std::vector<float>{12.0f, 7.0f, 10.0f}));
    }
}

TEST_F(SpriteCollectionTest, EachUploadTakesTheNextBufferOfTheRing)
{
    SpriteScene scene;
    ASSERT_EQ(scene.initialize(4), PE_OK);
    PSpriteCollection& collection = scene.collection;
    const PGeometry::PDataBlockD3D11& block = *collection.getInstanceDataBlock();
    EXPECT_EQ(collection.setBufferCount(0), PE_OK);
    EXPECT_EQ(block.getBufferCount(), 1u);
    EXPECT_EQ(collection.setBufferCount(3), PE_OK);
    EXPECT_EQ(block.getBufferCount(), 3u);
    // Changing the count starts the ring again at buffer 0, and the block has to come back bound.
    EXPECT_EQ(block.m_currentBuffer, 0u);
    EXPECT_TRUE(block.isBound());

    scene.addSprites(2);
    // Adding both sprites is one bracket and so one upload, which moves from buffer 0 to 1.
    EXPECT_EQ(block.m_currentBuffer, 1u);
    const PRendering::PMeshInstanceBounds& bounds = *collection.getMeshInstance()->getBounds();
    const float boundsMin = bounds.m_min[0];
    // Unmapping an unmapped collection uploads nothing; mapping twice is one bracket.
    EXPECT_EQ(collection.unmap(), PE_OK);
    EXPECT_EQ(block.m_currentBuffer, 1u);
    collection.map();
    // Brackets do not nest: the single unmap below ends the mapped state however often map was
    // called.
    collection.map();
    collection.removeAllSprites();
    EXPECT_EQ(collection.unmap(), PE_OK);
    // An empty upload still takes a buffer; the bounds stay those of the last sprites.
    EXPECT_EQ(block.m_currentBuffer, 2u);
    EXPECT_EQ(block.m_elementCount, 0u);
    EXPECT_EQ(bounds.m_min[0], boundsMin);
    EXPECT_EQ(block.m_dataFlags, 0);
    scene.addSprites(1);
    // With three buffers the step after 2 is (2 + 1) mod 3 = 0.
    EXPECT_EQ(block.m_currentBuffer, 0u) << "the ring wraps";
    EXPECT_EQ(scene.uploadedX(), (std::vector<float>{0}));
}

TEST_F(SpriteCollectionTest, GrowingKeepsEveryLiveIdAndShrinkingKeepsTheFreeListInside)
{
    SpriteScene scene;
    ASSERT_EQ(scene.initialize(3), PE_OK);
    PSpriteCollection& collection = scene.collection;
    scene.addSprites(3);
    collection.map();
    // Freeing and taking id 1 again leaves the list exhausted, its head at the old capacity of 3.
    // After growth 3 is a real id, so the list has to run on from there through 4 to the new end
    // at 5.
    EXPECT_EQ(collection.removeSprite(1), PE_OK);
    EXPECT_EQ(collection.addSprite(), 1);
    // The capacity changes inside an open bracket, and the additions below go on without a new
    // map, so the mapped pointer has to follow the resized store.
    EXPECT_EQ(collection.setMaxSpriteCount(5, false), PE_OK);
    EXPECT_EQ(collection.getInstanceDataBlock()->m_dataSize, 5u * 48u);
    for (uint32_t id = 0; id < 3; ++id)
        EXPECT_TRUE(collection.isInCollection(id)) << id;
    EXPECT_EQ(collection.addSprite(), 3) << "the old capacity is the next id";
    EXPECT_EQ(collection.addSprite(), 4);
    EXPECT_EQ(collection.addSprite(), -1);

    // Down to ids 0 and 3 live, then to a capacity of 4: id 4 falls away, 1 and 2 stay free.
    for (uint32_t id : {4u, 1u, 2u})
        EXPECT_EQ(collection.removeSprite(id), PE_OK);
    // Freeing 4, 1, 2 left the list as 2, 1, 4. Shrinking rebuilds it from the free ids below 4,
    // in ascending order, so 1 is handed out before 2 even though 2 was freed last. The live ids 0
    // and 3 both lie below the new capacity, so the call is allowed.
    EXPECT_EQ(collection.setMaxSpriteCount(4, false), PE_OK);
    EXPECT_EQ(collection.getMaxSpriteCount(), 4u);
    EXPECT_TRUE(collection.isInCollection(0));
    EXPECT_TRUE(collection.isInCollection(3));
    EXPECT_EQ(collection.addSprite(), 1);
    EXPECT_EQ(collection.addSprite(), 2);
    // Id 4 must be gone from the list for this to fail; all four remaining ids are live, and the
    // upload below carries four records.
    EXPECT_EQ(collection.addSprite(), -1);
    EXPECT_EQ(collection.unmap(), PE_OK);
    EXPECT_EQ(scene.uploaded().size(), 4u);
}
