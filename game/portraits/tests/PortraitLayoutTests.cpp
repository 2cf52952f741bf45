// Where a mug shot lies in its atlas, how the GUI names it, and how its character is posed and
// framed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/portraits/CardPoses.h"
#include "game/portraits/MugShotAtlasLayout.h"
#include "game/portraits/MugShotSheet.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {
namespace {

// The renderer's tiles count from the bottom, the GUI's images from the top: the same pixels.
TEST(MugShotAtlas, TilesLieInRowsOfFiveFromTheTopLeftInBothCoordinateSystems)
{
    struct Case {
        uint32_t tile;
        MugShotTileRect viewport;
        MugShotTileRect image;
    };
    const Case cases[] = {
        {0, {0, 1536}, {0, 0}},
        {4, {1464, 1536}, {1464, 0}},
        {5, {0, 1024}, {0, 512}},
        {12, {732, 512}, {732, 1024}},
        {19, {1464, 0}, {1464, 1536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        EXPECT_EQ(mugShotViewportTile(c.tile), c.viewport);
        EXPECT_EQ(mugShotImageTile(c.tile), c.image);
        EXPECT_EQ(mugShotViewportTile(c.tile).mY, kMugShotRows * kMugShotTileHeight - c.image.mY - kMugShotTileHeight);
    }
    EXPECT_EQ(mugShotViewportTile(0).mWidth, 366u);
    EXPECT_EQ(mugShotViewportTile(0).mHeight, 512u);
}

TEST(MugShotAtlas, SetsAndImagesAreNamedByUserTeamSideAndPlayerNumber)
{
    EXPECT_EQ(mugShotImagesetName(1, 12, 0), "MugShots_1_12_0");
    EXPECT_EQ(mugShotImageName("MugShots_1_12_0", 407), "set:MugShots_1_12_0 image:407");
    EXPECT_EQ(mugShotImageName("", 407), "");
}

// A 25-player roster: the first twenty get an image over their tile, named by player number.
TEST(MugShotAtlas, ASheetDefinesAtMostTwentyImagesInLineupOrder)
{
    std::vector<LineupEntry> roster(25);
    for (uint32_t i = 0; i < roster.size(); ++i)
        roster[i].mPlayerID = int32_t(100 + i);
    const MugShotSheet sheet("MugShots_0_3_1", roster, nullptr);
    EXPECT_EQ(sheet.getName(), "MugShots_0_3_1");
    EXPECT_FALSE(sheet.isDefined());
    ASSERT_EQ(sheet.getImages().size(), 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sheet.getImages()[i].mName, std::to_string(100 + i));
        EXPECT_EQ(sheet.getImages()[i].mArea, mugShotImageTile(i));
    }
}

TEST(PortraitCamera, ARowIsTheViewPlusThreeTimesThePoseWithItsFieldOfViewWidenedForTheTile)
{
    const PortraitCameraRow& row = portraitCameraRow(3, 1);
    EXPECT_FLOAT_EQ(row.mEye[0], -0.8371f);
    EXPECT_FLOAT_EQ(row.mEye[1], -7.0725f);
    EXPECT_FLOAT_EQ(row.mEye[2], 1.2299f);
    EXPECT_FLOAT_EQ(row.mDirection[0], 0.1590f);
    EXPECT_FLOAT_EQ(row.mDirection[1], 0.9872f);
    EXPECT_FLOAT_EQ(row.mDirection[2], -0.0145f);
    EXPECT_NEAR(portraitFieldOfView(row), 0.5843f, 1e-4f);
    // Values are taken mod 3: a large setting picks a view of the same pose.
    EXPECT_EQ(&portraitCameraRow(3, 7), &row);
    EXPECT_FLOAT_EQ(portraitCameraRow(0, 0).mEye[0], -4.7633f);
    EXPECT_FLOAT_EQ(portraitCameraRow(26, 2).mFieldOfView_deg, 54.4322f);
}

// Whether a point of the player (on his upright axis, at the height) lies inside the portrait of
// the pose's view: the camera at the row's framing, looking along its direction, Z up.
bool framed(uint32_t pose, uint32_t view, float height)
{
    const PortraitCameraRow& row = portraitCameraRow(pose, view);
    const std::array<float, 3> eye = portraitEye(row);
    const std::array<float, 3>& d = row.mDirection;
    const std::array<float, 3> toPoint = {-eye[0], -eye[1], height - eye[2]};
    // The camera's right (direction x up) and up (right x direction), made unit.
    std::array<float, 3> right = {d[1], -d[0], 0.0f};
    const float rightLength = std::hypot(right[0], right[1]);
    right = {right[0] / rightLength, right[1] / rightLength, 0.0f};
    const std::array<float, 3> up = {right[1] * d[2] - right[2] * d[1], right[2] * d[0] - right[0] * d[2],
                                     right[0] * d[1] - right[1] * d[0]};
    auto dot = [&](const std::array<float, 3>& a) { return a[0] * toPoint[0] + a[1] * toPoint[1] + a[2] * toPoint[2]; };
    const float depth = dot(d);
    const float halfHeight = std::tan(portraitFieldOfView(row) / 2.0f) * depth;
    return depth > kPortraitNear && std::fabs(dot(up)) < halfHeight && std::fabs(dot(right)) < halfHeight * kPortraitAspect;
}

// Every framing shows our player's head and shoulders (the top of his head at 1.85 m, his eyes at
// 1.74 m, his shoulders at 1.5 m) and none reaches down to his knees: a mug shot, not a figure.
TEST(PortraitCamera, EveryFramingShowsThePlayersHeadAndShouldersAndNotHisKnees)
{
    for (uint32_t pose = 0; pose < kCardPoseCount; ++pose) {
        for (uint32_t view = 0; view < kCardPoseViews; ++view) {
            SCOPED_TRACE(testing::Message() << "pose " << pose << ", view " << view);
            for (const float shown : {1.85f, 1.74f, 1.5f})
                EXPECT_TRUE(framed(pose, view, shown)) << shown;
            EXPECT_FALSE(framed(pose, view, 0.5f));
        }
    }
}

// A pitcher takes one of the pitcher's seven poses, anyone else one of the two others', by player
// id; pose 25 and the poses of no role are never taken.
TEST(CardPose, ThePoseIsThePlayersIdAmongTheCandidatesOfHisRole)
{
    const uint32_t pitcher[] = {2, 5, 6, 7, 8, 9, 20};
    const uint32_t other[] = {3, 4};
    for (int32_t id = 0; id < 14; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(chooseCardPose(id, kPitcherRole), pitcher[id % 7]);
        EXPECT_EQ(chooseCardPose(id, 0), other[id % 2]);
    }
    struct Case {
        uint32_t pose;
        int32_t outfit;
    };
    const Case outfits[] = {{2, 2}, {3, 1}, {4, 1}, {5, 2}, {9, 2}, {20, 2}, {11, 1}, {14, 1}, {21, 1}, {0, 5}, {26, 5}};
    for (const Case& c : outfits)
        EXPECT_EQ(cardPoseOutfit(c.pose), c.outfit) << c.pose;
}

} // namespace
} // namespace Vornak::dov
