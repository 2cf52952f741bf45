// The staff screens in the game, reached from the hub of a season whose account is at level 2 by
// StaffScreensRun.txt at 1/20 s a step and read back in regions of the 1280 x 720 frames, as their
// layouts place their windows: the hire view lists its candidates with the open contracts and the
// attraction rate, a hire takes a contract, the assignment lists the hired member and the players
// with their slot icons and ratings and previews his modifier, the dismissal names him, and the modifiers overview dims the ranks not reached. Each
// shot is kept in the build folder for a look.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/application/tests/SeasonSaves.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Vectormath::Scalar::Aos::Vector3;

constexpr uint32_t kRunPatience_ms = 10u * 60u * 1000u;

// The shots of StaffScreensRun.txt, by its echoes.
enum Shot : size_t {
    kHub,
    kCards,
    kHelp,
    kHireView,
    kHireQuestion,
    kHired,
    kAssignment,
    kDismissal,
    kPreview,
    kAssigned,
    kOverview,
    kSaveOverlay,
    kHubAgain,
    kShots
};

// The lists' and labels' white text.
bool isWhiteText(const Vector3& c) { return c.getX() > 200 && c.getY() > 200 && c.getZ() > 200; }
// The bronze ring of a slot's icon.
bool isSlotRing(const Vector3& c) { return c.getX() > 150 && c.getY() > 80 && c.getY() < 160 && c.getZ() < 110; }
// A rating raised by the previewed modifier.
bool isPreviewGreen(const Vector3& c) { return c.getY() > 180 && c.getX() < 100 && c.getZ() < 100; }

FrameRegion regionOf(const char* layout, const char* path)
{
    FrameRegion region{};
    EXPECT_TRUE(readLayoutRegion(layout, path, region)) << layout << " " << path;
    return region;
}

class StaffScreensRun : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        const RemoteSaveInPlace save(writeLevelTwoSeason);
        sShots = runReplayScript(save, "StaffScreensRun.txt", "StaffScreens", sReport, kRunPatience_ms);
    }
    static void TearDownTestSuite() { sShots.clear(); }

    void SetUp() override
    {
        EXPECT_EQ(sReport, "");
        ASSERT_EQ(sShots.size(), size_t(kShots)) << sReport;
    }

    static float share(Shot shot, const FrameRegion& region) { return regionShare(sShots[shot], region, isWhiteText); }

    static std::vector<Frame> sShots;
    static std::string sReport;
};

std::vector<Frame> StaffScreensRun::sShots;
std::string StaffScreensRun::sReport;

constexpr const char* kHireLayout = "advancement/TeamAdvancementHireStaffGrid.layout";
constexpr const char* kAssignLayout = "advancement/TeamAdvancementAssignStaffGrid.layout";
constexpr const char* kOverviewLayout = "advancement/TeamAdvancementModifiersOverview.layout";

TEST_F(StaffScreensRun, TheHireViewListsTheCandidatesWithItsContractsAndAttractionAndAHireTakesAContract)
{
    const FrameRegion candidates =
        regionOf(kHireLayout, "StaffSelection/Background/StaffListRenderWindow/StaffList/Grid");
    EXPECT_GT(share(kHireView, candidates), 0.002f) << "the candidates' rows";
    // The help has neither the attraction rate nor the open contracts; the hire view reads both.
    const FrameRegion attraction = regionOf(kHireLayout, "StaffSelection/Background/TOP_BAR/StaffAttractionRateLabel");
    EXPECT_LT(share(kHelp, attraction), 0.01f) << "the help's top bar";
    EXPECT_GT(share(kHireView, attraction), 0.05f) << "the attraction rate";
    const FrameRegion contracts =
        regionOf(kHireLayout, "StaffSelection/Background/StaffListRenderWindow/StaffList/Contracts/NumberOfHireables");
    EXPECT_LT(share(kHelp, contracts), 0.01f) << "the help's list";
    EXPECT_GT(share(kHireView, contracts), 0.05f) << "\"2x\"";
    // "1x" is thinner than "2x".
    EXPECT_GT(share(kHired, contracts), 0.02f) << "\"1x\"";
    EXPECT_LT(share(kHired, contracts), share(kHireView, contracts)) << "a contract taken";
}

// Back from the hire screen lands on the assignment set up behind it.
TEST_F(StaffScreensRun, TheAssignmentListsTheHiredMemberTheDismissalNamesHimAndTheAssignmentPreviewsInGreen)
{
    const FrameRegion hired = regionOf(kAssignLayout, "AssignStaff/Background/StaffListRenderWindow/StaffList/Grid");
    EXPECT_GT(share(kAssignment, hired), 0.002f) << "the hired member's row";
    const FrameRegion players = regionOf(kAssignLayout, "AssignStaff/Background/PlayerGridRenderWindow/PlayerGrid");
    // The player list's seven slot columns follow its name column (a quarter of it), the position
    // and the ratings come after them.
    const float width = players.x1 - players.x0;
    const FrameRegion slots{players.x0 + 0.25f * width, players.y0, players.x0 + 0.47f * width, players.y1};
    const FrameRegion ratings{players.x0 + 0.55f * width, players.y0, players.x1, players.y1};
    EXPECT_GT(regionShare(sShots[kAssignment], slots, isSlotRing), 0.03f) << "the players' slot icons";
    EXPECT_GT(share(kAssignment, ratings), 0.03f) << "the players' ratings";
    EXPECT_LT(regionShare(sShots[kAssignment], players, isPreviewGreen), 0.0005f) << "no preview yet";
    EXPECT_GT(regionShare(sShots[kPreview], players, isPreviewGreen), 0.0005f) << "the previewed rating";
    const FrameRegion title = regionOf("advancement/TeamAdvancementFireStaff.layout", "FireStaff/Background/TOP_BAR/Title");
    EXPECT_GT(share(kDismissal, title), 0.02f) << "the dismissal's question";
}

// At level 2 only a group's first rank is reached: the other two rows are dimmed.
TEST_F(StaffScreensRun, TheModifiersOverviewDimsTheRanksAboveTheLevel)
{
    const std::string details = "ModifiersOverview/Background/Details/Fence/Rank";
    EXPECT_GT(share(kOverview, regionOf(kOverviewLayout, (details + "1/Level").c_str())), 0.02f) << "rank 1";
    for (const char* rank : {"2", "3"})
        EXPECT_LT(share(kOverview, regionOf(kOverviewLayout, (details + rank + "/Level").c_str())), 0.01f) << rank;
}

} // namespace
} // namespace Harvo::Testing
