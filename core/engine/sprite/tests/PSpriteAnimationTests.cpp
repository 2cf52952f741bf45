/*
 * Plays a four-frame animation against a real sprite collection and checks the records that arrive
 * there. The fixture puts a hand-driven source under the engine clock, builds an atlas and a frame
 * list, and ties both to one instance; a test then sets the time or a field, calls updateAnimation
 * or refreshSprite, and reads the result back through sprite(). Further tests cover the setters'
 * refusals, the lookup of frames by name, and the growth of a full collection when an instance is
 * cloned. The last test needs no scene and checks that atlas copies own their data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/threads/PTimer.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/sprite/PSpriteAnimationInfo.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"
#include "engine/sprite/PTextureAtlasInfo.h"
#include "engine/sprite/tests/SpriteFixtures.h"
#include "engine/testsupport/SteppedClocks.h"

using namespace Plinth;
using namespace Plinth::PSprite;
using namespace Plinth::PSprite::Testing;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// Pi / 2 as a float.
constexpr float kHalfPi = 1.5707964f;

// Four frames, each a quarter of the atlas wide, on the scene's 512 x 256 texture, played by one
// instance at world matrix `world`; the engine clock moves only when the test moves it.
class SpriteAnimationTest : public SpriteTest {
protected:
    void SetUp() override
    {
        // The source has to be in place before the timer initialises and records the start time,
        // or the start would be taken from another clock than the one at() moves.
        PTimer::setSource(&m_clocks);
        ASSERT_EQ(PTimer::initialise(), PE_OK);
        PTimer::recordEngineStartTime();
        ASSERT_EQ(m_scene.initialize(10), PE_OK);
        m_atlas.m_texture = m_scene.texture;
        ASSERT_EQ(m_atlas.m_subTextures.resize(4), PE_OK);
        // Sub-textures 0 and 3 share a name on purpose, for the lookup test that expects the first
        // match.
        const char* names[] = {"walk0", "walk1", "walk2", "walk0"};
        for (uint32_t i = 0; i < 4; ++i) {
            PSubTextureInfo& frame = m_atlas.m_subTextures[i];
            ASSERT_EQ(frame.m_name.set(names[i]), PE_OK);
            // The frames lie side by side in the lower half of v: frame 2 covers u from 0.5 to
            // 0.75 and v from 0.5 to 1.
            frame.m_uOrigin = 0.25f * float(i);
            frame.m_vOrigin = 0.5f;
            frame.m_textureSizeX = 0.25f;
            frame.m_textureSizeY = 0.5f;
        }
        // The atlas must be set before the ids are added, because addSubTextureID checks each id
        // against it and answers PE_NOT_INITIALISED without one.
        m_info.m_textureAtlasInfo = &m_atlas;
        for (uint32_t i = 0; i < 4; ++i)
            ASSERT_EQ(m_info.addSubTextureID(i), PE_OK);
        m_instance.m_localToWorldMatrix = &m_world;
        m_instance.m_spriteCollection = &m_scene.collection;
        m_instance.m_spriteAnimInfo = &m_info;
        ASSERT_EQ(m_instance.setInterval(0.1f), PE_OK);
    }

    void TearDown() override
    {
        PTimer::terminate();
        // The clocks are a member of the fixture, so the timer must let go of them before the
        // fixture is destroyed.
        PTimer::setSource(nullptr);
    }

    // Engine time in seconds, on whole microseconds of both platform clocks.
    void at(double seconds)
    {
        // Rounded, not truncated, since a product such as 0.35 * 1e6 can land just below the whole
        // number. 0.35 s gives a counter of 350000 and 350 ms; 0.00035 s gives 350 and 0 ms.
        m_clocks.m_counter = uint64_t(std::llround(seconds * 1e6));
        m_clocks.m_milliseconds = uint32_t(std::llround(seconds * 1e3));
    }

    // The instance's sprite record, or null when it has none.
    const PSpriteAttributes* sprite()
    {
        if (m_instance.getSpriteID() < 0)
            return nullptr;
        // Records can only be reached while mapped, so each call opens a bracket, and its unmap
        // uploads once. The pointer outlives the bracket because it points into the store, whose
        // slots an upload leaves alone.
        m_scene.collection.map();
        PSpriteAttributes* record = nullptr;
        EXPECT_EQ(m_scene.collection.getSpriteAttributes(uint32_t(m_instance.getSpriteID()), record), PE_OK);
        m_scene.collection.unmap();
        return record;
    }

    Plinth::Testing::SteppedClocks m_clocks;
    SpriteScene m_scene;
    PTextureAtlasInfo m_atlas;
    PSpriteAnimationInfo m_info;
    PWorldMatrix m_world;
    PSpriteAnimationInfoInstance m_instance;
};

} // namespace

TEST_F(SpriteAnimationTest, FramesStepOnATenthOfAMillisecondGrid)
{
    // Each row gives the frame after every update. In the first, 0.46 s is 0.11 s after the last
    // step at 0.35 s, so frame 3 wraps to 0. In the second, 0.25 s is two steps, 3 to 0 to 1. In
    // the third, 1.05 s is ten steps, and 10 mod 4 is 2.
    const struct {
        const char* name;
        float interval;
        uint32_t startFrame;
        std::vector<double> updates; // seconds after the first update
        std::vector<uint32_t> frames;
    } cases[] = {
        // 0.35 s is three steps of 0.1 s; the 0.05 s left over is dropped, so 0.06 s later is no step.
        {"a remainder is dropped", 0.1f, 0, {0.35, 0.41, 0.46}, {3, 3, 0}},
        {"the list loops", 0.1f, 3, {0.25}, {1}},
        {"a long pause takes every step that fits", 0.1f, 0, {1.05}, {2}},
        {"a tiny interval", 0.0001f, 0, {0.00035}, {3}},
        {"just short of an interval", 0.1f, 2, {0.099}, {2}},
    };
    // The engine clock never runs back: each case starts later than the one before.
    double start = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start += 10.0;
        // A last frame time of 0 puts the instance back to not yet started, so the next update
        // records the time and takes no step. The start times are never 0, which keeps a recorded
        // time distinct from that state.
        m_instance.m_lastFrameTime = 0.0;
        m_instance.m_frame = c.startFrame;
        ASSERT_EQ(m_instance.setInterval(c.interval), PE_OK);
        at(start);
        m_instance.updateAnimation();
        EXPECT_EQ(m_instance.m_frame, c.startFrame) << "the first update only starts the clock";
        EXPECT_NEAR(m_instance.m_lastFrameTime, start, 1e-9);
        std::vector<uint32_t> frames;
        for (double offset : c.updates) {
            at(start + offset);
            m_instance.updateAnimation();
            frames.push_back(m_instance.m_frame);
        }
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(SpriteAnimationTest, TheSpriteFollowsTheWorldMatrixAndTheFrame)
{
    // A quarter turn about z, scaled by 2 in x and 3 in y, at (5, 6) and depth -7.
    const struct {
        // The columns below are the images of the x and y axes: their lengths, 2 and 3, are the
        // scales, and the direction of the first gives the angle. With sine -1 that angle is
        // -pi/2, expected as a positive angle by adding 6.28318. The shorter constant matters:
        // full 2 pi differs from it by about 5e-6, more than the tolerance of 1e-6.
        const char* name;
        float sine;
        float expectedAngle;
    } turns[] = {
        {"counter-clockwise", 1.0f, kHalfPi},
        {"clockwise", -1.0f, 6.28318f - kHalfPi},
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(t.name);
        m_world.setMatrix(Matrix4(Vector4(0, 2 * t.sine, 0, 0), Vector4(-3 * t.sine, 0, 0, 0), Vector4(0, 0, 1, 0),
                                  Vector4(5, 6, -7, 1)));
        // Frame 1 starts at u 0.25. The frame is set directly and refreshSprite called by itself,
        // so no clock is involved; the first pass takes a sprite and the second writes to the same
        // one.
        m_instance.m_frame = 1;
        m_instance.refreshSprite();
        const PSpriteAttributes* record = sprite();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_posX, 5.0f);
        EXPECT_EQ(record->m_posY, 6.0f);
        EXPECT_EQ(record->m_depth, -7.0f);
        EXPECT_NEAR(record->m_phi, t.expectedAngle, 1e-6f);
        // 512 texels x 0.25 x 2, and 256 x 0.5 x 3.
        EXPECT_EQ(record->m_spriteSizeX, 256.0f);
        EXPECT_EQ(record->m_spriteSizeY, 384.0f);
        EXPECT_EQ(record->m_uOrigin, 0.25f);
        EXPECT_EQ(record->m_vOrigin, 0.5f);
        EXPECT_EQ(record->m_textureSizeX, 0.25f);
        EXPECT_EQ(record->m_textureSizeY, 0.5f);
    }
    EXPECT_EQ(m_scene.collection.getCurrentSpriteCount(), 1u) << "one sprite however often it refreshes";
}

// A flipped axis starts at the far edge of the frame and runs backwards, so the same texels are
// covered. Frame 2 spans u from 0.5 to 0.75: flipped in x it has origin 0.5 + 0.25 = 0.75 and
// width -0.25. In y the origin becomes 0.5 + 0.5 = 1 and the height -0.5.
TEST_F(SpriteAnimationTest, FlipsMirrorTheFrameRectangle)
{
    const struct {
        bool flipX, flipY;
        float u, v, w, h;
    } cases[] = {
        {false, false, 0.5f, 0.5f, 0.25f, 0.5f},
        {true, false, 0.75f, 0.5f, -0.25f, 0.5f},
        {false, true, 0.5f, 1.0f, 0.25f, -0.5f},
        {true, true, 0.75f, 1.0f, -0.25f, -0.5f},
    };
    m_instance.m_frame = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flipX << c.flipY);
        m_instance.m_flipX = c.flipX;
        m_instance.m_flipY = c.flipY;
        m_instance.refreshSprite();
        const PSpriteAttributes* record = sprite();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_uOrigin, c.u);
        EXPECT_EQ(record->m_vOrigin, c.v);
        EXPECT_EQ(record->m_textureSizeX, c.w);
        EXPECT_EQ(record->m_textureSizeY, c.h);
    }
}

// Nothing to show gives the sprite back (no step, no division by an empty list); once the instance
// can show a frame again it takes a new sprite.
TEST_F(SpriteAnimationTest, AnInstanceWithNothingValidToShowShowsNothing)
{
    PArray<uint32_t> badFrame;
    ASSERT_EQ(badFrame.resize(1), PE_OK);
    // The atlas has ids 0 to 3, so 4 is the first it lacks. The list is filled by hand because
    // addSubTextureID would refuse that id.
    badFrame[0] = 4;
    const struct {
        const char* name;
        std::function<void()> breakIt;
    } cases[] = {
        {"no frames", [this] { m_info.m_subTextureIDs.destroy(); }},
        {"a frame the atlas lacks", [this, &badFrame] { m_info.m_subTextureIDs = badFrame; }},
        {"a zero interval", [this] { m_instance.m_interval = 0.0f; }},
        {"a negative interval", [this] { m_instance.m_interval = -1.0f; }},
        {"an atlas without texture", [this] { m_atlas.m_texture = nullptr; }},
    };
    double start = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept before breakIt runs, since two of the cases destroy or replace the list.
        const PArray<uint32_t> frames = m_info.m_subTextureIDs;
        start += 10.0;
        at(start);
        m_instance.updateAnimation();
        // The instance must hold a sprite at this point, or the checks below would pass without
        // anything being given back.
        ASSERT_NE(sprite(), nullptr);
        c.breakIt();
        // Two seconds are twenty intervals of 0.1 s, so a step would be due if the instance could
        // still show a frame.
        at(start + 2.0);
        m_instance.updateAnimation();
        EXPECT_EQ(m_instance.getSpriteID(), -1);
        EXPECT_EQ(m_scene.collection.getCurrentSpriteCount(), 0u);
        // A direct refresh is the other way to take a sprite, and it has to refuse as well while
        // nothing can be shown.
        m_instance.refreshSprite();
        EXPECT_EQ(m_scene.collection.getCurrentSpriteCount(), 0u);

        // Everything a case may have broken is put back, whichever case ran, so the next one
        // starts from a working instance.
        m_info.m_subTextureIDs = frames;
        m_instance.m_interval = 0.1f;
        m_atlas.m_texture = m_scene.texture;
        m_instance.m_frame = 0;
        m_instance.refreshSprite();
        EXPECT_NE(sprite(), nullptr);
        EXPECT_EQ(m_scene.collection.getCurrentSpriteCount(), 1u);
    }
}

TEST_F(SpriteAnimationTest, FrameAndIntervalSettersRefuseWhatCannotBeShown)
{
    EXPECT_EQ(m_info.addSubTextureID(4), PE_OUT_OF_RANGE);
    EXPECT_EQ(m_info.addSubTextureID(0xFFFFFFFFu), PE_OUT_OF_RANGE);
    EXPECT_EQ(m_info.getSubTextureCount(), 4u);
    // NaN is listed because every ordered comparison with it is false: a test for interval <= 0
    // alone would let it through. After each refusal the interval is still the 0.1 from SetUp.
    for (float interval : {0.0f, -0.5f, std::nanf("")}) {
        EXPECT_EQ(m_instance.setInterval(interval), PE_INVALID_ARGUMENT);
        EXPECT_EQ(m_instance.m_interval, 0.1f);
    }
    // Without an atlas there is nothing to check an id or a name against, so both forms refuse and
    // the list stays empty.
    PSpriteAnimationInfo withoutAtlas;
    EXPECT_EQ(withoutAtlas.addSubTextureID(0), PE_NOT_INITIALISED);
    EXPECT_EQ(withoutAtlas.addSubTextureByName("walk0"), PE_NOT_INITIALISED);
    EXPECT_EQ(withoutAtlas.getSubTextureCount(), 0u);
}

TEST_F(SpriteAnimationTest, FramesAreFoundByTheirFirstName)
{
    PSpriteAnimationInfo info;
    info.m_textureAtlasInfo = &m_atlas;
    EXPECT_EQ(info.addSubTextureByName("walk0"), PE_OK);
    EXPECT_EQ(info.addSubTextureByName("walk2"), PE_OK);
    // "walk0" names sub-textures 0 and 3: even the text of the second finds the first.
    EXPECT_EQ(info.addSubTextureByName(m_atlas.m_subTextures[3].m_name.getText()), PE_OK);
    // The comparison is case-sensitive: the atlas has "walk1" but not "Walk1".
    EXPECT_EQ(info.addSubTextureByName("Walk1"), PE_NOT_FOUND);
    EXPECT_EQ(info.addSubTextureByName(nullptr), PE_NULL_POINTER);
    ASSERT_EQ(info.getSubTextureCount(), 3u);
    EXPECT_EQ(info.m_subTextureIDs[0], 0u);
    EXPECT_EQ(info.m_subTextureIDs[1], 2u);
    EXPECT_EQ(info.m_subTextureIDs[2], 0u);
    // An atlas without rectangles is a failed search, PE_NOT_FOUND, unlike a missing atlas, which
    // is PE_NOT_INITIALISED.
    PTextureAtlasInfo empty;
    info.m_textureAtlasInfo = &empty;
    EXPECT_EQ(info.addSubTextureByName("walk0"), PE_NOT_FOUND);
    EXPECT_EQ(info.getSubTextureCount(), 3u);
}

TEST_F(SpriteAnimationTest, AFullCollectionGrowsForAClone)
{
    // Fills all ten slots, so the clone would find no room for its sprite. The capacity then
    // becomes 10 + 10 / 2 + 1 = 16.
    m_scene.addSprites(10);
    m_world.setMatrix(Matrix4(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(3, 4, 5, 1)));
    m_instance.m_flipX = true;
    m_instance.m_frame = 2;
    PSpriteAnimationInfoInstance* clone = nullptr;
    ASSERT_EQ(m_instance.clone(m_scene.cluster, clone), PE_OK);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(m_scene.collection.getMaxSpriteCount(), 16u);
    for (uint32_t id = 0; id < 10; ++id)
        EXPECT_TRUE(m_scene.collection.isInCollection(id)) << id;
    EXPECT_EQ(m_scene.uploaded().size(), 10u) << "the grown collection was uploaded";
    ASSERT_NE(clone->m_localToWorldMatrix, nullptr);
    // The clone gets a matrix object of its own with the same contents, so moving one instance
    // leaves the other in place; the collection and the animation are shared by pointer.
    EXPECT_NE(clone->m_localToWorldMatrix, &m_world);
    EXPECT_EQ(std::memcmp(&clone->m_localToWorldMatrix->m_matrix, &m_world.m_matrix, sizeof m_world.m_matrix), 0);
    EXPECT_EQ(clone->m_spriteCollection, &m_scene.collection);
    EXPECT_EQ(clone->m_spriteAnimInfo, &m_info);
    EXPECT_EQ(clone->m_interval, 0.1f);
    EXPECT_TRUE(clone->m_flipX);
    // Playback state is not copied: the source stands at frame 2, while the clone starts at frame
    // 0, with no sprite and a clock that has not started.
    EXPECT_EQ(clone->getSpriteID(), -1);
    EXPECT_EQ(clone->m_frame, 0u);
    EXPECT_EQ(clone->m_lastFrameTime, 0.0);

    clone->refreshSprite();
    // Ids 0 to 9 are live, so the first id added by the growth is the next one handed out.
    EXPECT_EQ(clone->getSpriteID(), 10);
    EXPECT_EQ(m_scene.collection.getCurrentSpriteCount(), 11u);
    clone->releaseSprite();
    EXPECT_EQ(clone->getSpriteID(), -1);
    EXPECT_EQ(m_scene.collection.getCurrentSpriteCount(), 10u);

    // A collection with room left keeps its size.
    PSpriteAnimationInfoInstance* second = nullptr;
    // Ten of the sixteen slots are in use again after the release, so this copy finds room.
    ASSERT_EQ(clone->clone(m_scene.cluster, second), PE_OK);
    EXPECT_EQ(m_scene.collection.getMaxSpriteCount(), 16u);
}

TEST_F(SpriteAnimationTest, AFullCollectionGrowsByHalfItsCapacityPlusOneForEveryCopy)
{
    // The new capacity is c + c / 2 + 1 in whole numbers: 4 gives 4 + 2 + 1 = 7, and 0 gives 1.
    // The added one is what lets an empty capacity grow at all.
    const struct {
        uint32_t capacity;
        uint32_t grown;
    } cases[] = {{4, 7}, {0, 1}};
    for (const auto& c : cases) {
        SpriteScene scene;
        ASSERT_EQ(scene.initialize(c.capacity), PE_OK) << c.capacity;
        // Growth happens only when the collection is full. For capacity 0 this adds nothing, as
        // zero sprites already fill it.
        scene.addSprites(c.capacity);
        PSpriteAnimationInfoInstance source;
        source.m_spriteCollection = &scene.collection;
        PSpriteAnimationInfoInstance copy;
        source.copySharedInto(copy);
        EXPECT_EQ(scene.collection.getMaxSpriteCount(), c.grown) << c.capacity;
        EXPECT_EQ(copy.m_spriteCollection, &scene.collection);
    }
}

TEST(SpriteAtlas, CopiesOwnTheirNamesAndResizingKeepsTheFirstRectangles)
{
    alignas(2) static const char kBorrowedName[] = "jump";
    PTextureAtlasInfo copy;
    {
        // The source dies at the end of this block and the copy is read afterwards, so an array or
        // name still shared with it would be left dangling.
        PTextureAtlasInfo source;
        ASSERT_EQ(source.m_subTextures.resize(3), PE_OK);
        // Five elements are the four letters and the terminating zero. The text stays in the
        // static array, so the source borrows it, while the copy has to make its own.
        ASSERT_EQ(source.m_subTextures[0].m_name.setElementsFromReflection(const_cast<char*>(kBorrowedName), 5), PE_OK);
        source.m_subTextures[2].m_uOrigin = 0.5f;
        copy = source;
        EXPECT_NE(copy.m_subTextures.getElements(), source.m_subTextures.getElements());
    }
    ASSERT_EQ(copy.m_subTextures.getCount(), 3u);
    EXPECT_FALSE(copy.m_subTextures[0].m_name.isBorrowed());
    EXPECT_NE(copy.m_subTextures[0].m_name.getText(), kBorrowedName);
    EXPECT_STREQ(copy.m_subTextures[0].m_name.getText(), "jump");

    // Growing from 3 to 5 carries the old rectangles over, names included, and gives indices 3 and
    // 4 their default values.
    ASSERT_EQ(copy.m_subTextures.resize(5), PE_OK);
    EXPECT_STREQ(copy.m_subTextures[0].m_name.getText(), "jump");
    EXPECT_EQ(copy.m_subTextures[2].m_uOrigin, 0.5f);
    for (uint32_t i : {3u, 4u}) {
        const PSubTextureInfo& added = copy.m_subTextures[i];
        // A name that was never set has null text, not an empty string, so callers must be ready
        // for null.
        EXPECT_EQ(added.m_name.getText(), nullptr);
        EXPECT_EQ(added.m_uOrigin, 0.0f);
        EXPECT_EQ(added.m_vOrigin, 0.0f);
        EXPECT_EQ(added.m_textureSizeX, 1.0f) << "the whole texture";
        EXPECT_EQ(added.m_textureSizeY, 1.0f);
    }
    // Resizing to 0 also drops the storage: the element pointer becomes null.
    ASSERT_EQ(copy.m_subTextures.resize(0), PE_OK);
    EXPECT_EQ(copy.m_subTextures.getElements(), nullptr);
}
