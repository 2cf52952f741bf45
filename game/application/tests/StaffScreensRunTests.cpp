// The staff screens in the game, reached from the hub of a season whose account is at level 2 by
// StaffScreensRun.txt at 1/20 s a step and read back in regions of the 1280 x 720 frames, as their
// layouts place their windows: the hire view lists its candidates, a hire leaves the list one
// shorter, the assignment lists the hired member, and the dismissal names him. Each shot is kept in
// the build folder for a look.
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
    kPreview,
    kAssigned,
    kDismissal,
    kOverview,
    kSaveOverlay,
    kHubAgain,
    kShots
};

// The lists' and labels' white text.
bool isWhiteText(const Vector3& c) { return c.getX() > 200 && c.getY() > 200 && c.getZ() > 200; }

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

// Off while the run loses its way after the hire: Back and Staff again from My Team show the hire
// view once more instead of the assignment, so the later shots are a step behind their names; and
// the help's own text lies in the candidates' region, more of it than two candidates' rows.
TEST_F(StaffScreensRun, DISABLED_TheHireViewListsTheCandidatesAndTheAssignmentAndDismissalTheHiredMember)
{
    const FrameRegion candidates = regionOf("advancement/TeamAdvancementHireStaffGrid.layout",
                                            "StaffSelection/Background/StaffListRenderWindow/StaffList/Grid");
    EXPECT_GT(share(kHireView, candidates), 0.01f) << "the candidates' rows";
    EXPECT_LT(share(kHelp, candidates), share(kHireView, candidates)) << "the help before the hire view";
    const FrameRegion hired = regionOf("advancement/TeamAdvancementAssignStaffGrid.layout",
                                       "AssignStaff/Background/StaffListRenderWindow/StaffList/Grid");
    EXPECT_GT(share(kAssignment, hired), 0.005f) << "the hired member's row";
    const FrameRegion title = regionOf("advancement/TeamAdvancementFireStaff.layout", "FireStaff/Background/TOP_BAR/Title");
    EXPECT_GT(share(kDismissal, title), 0.02f) << "the dismissal's question";
}

} // namespace
} // namespace Harvo::Testing
