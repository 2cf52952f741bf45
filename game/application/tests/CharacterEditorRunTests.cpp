// The character editor in the game, reached from the title by CharacterEditorRun.txt at 1/20 s a
// step (a configuration created, its team screen's Appearance into the locker room) and read back
// in regions of the 1280 x 720 frames as its layouts place their windows: the browse page with the
// card and the arrows either side of the character, the edit page on the first locker's character
// with the rows' glyphs in their windows and the selection box on Body, the character standing in
// the room between the panels, and the run back on the team screen. Each shot is kept in the build
// folder for a look.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/application/tests/SeasonSaves.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Vectormath::Scalar::Aos::Vector3;

constexpr uint32_t kRunPatience_ms = 10u * 60u * 1000u;
constexpr const char* kBrowseLayout = "customize/CharacterEditorBrowseCharacters.layout";
constexpr const char* kEditLayout = "customize/CharacterEditorMenu.layout";
constexpr const char* kOptions = "CharacterEditor/Background/Options/";

// The shots of CharacterEditorRun.txt, by its echoes.
enum Shot : size_t {
    kTeamScreen,
    kBrowsing,
    kTwoRight,
    kEditing,
    kHairStepped,
    kSkinStepped,
    kNameTyped,
    kAcceptAsked,
    kBrowsingAgain,
    kTeamScreenAgain,
    kShots
};

bool isWhiteText(const Vector3& c) { return c.getX() > 200 && c.getY() > 200 && c.getZ() > 200; }
// The selection box's translucent gold over the rows' dark panel.
bool isSelectionGold(const Vector3& c) { return c.getX() > 90 && c.getY() > 70 && c.getZ() + 40 < c.getX(); }
// The card's dark navy.
bool isCardNavy(const Vector3& c) { return c.getX() < 60 && c.getY() < 60 && c.getZ() < 90 && c.getZ() > c.getX(); }
// The room's pale walls above the lockers.
bool isWall(const Vector3& c) { return c.getX() > 130 && std::abs(c.getX() - c.getZ()) < 25 && std::abs(c.getX() - c.getY()) < 25; }
// The character drawn before his blue locker: anything but the locker's blue or the walls.
bool isLockerBlue(const Vector3& c) { return c.getZ() > c.getX() + 80.0f && c.getZ() > c.getY() + 40.0f; }

FrameRegion region(const char* layout, const std::string& path)
{
    FrameRegion found{};
    EXPECT_TRUE(readLayoutRegion(layout, path, found)) << path;
    return found;
}

class CharacterEditorRun : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        sShots = runSeasonScript(std::nullopt, "CharacterEditorRun.txt", "CharacterEditor", sReport, kRunPatience_ms);
    }
    static void TearDownTestSuite() { sShots.clear(); }

    void SetUp() override
    {
        EXPECT_EQ(sReport, "");
        ASSERT_EQ(sShots.size(), size_t(kShots)) << sReport;
    }

    static float share(Shot shot, const FrameRegion& where, bool (*passes)(const Vector3&))
    {
        return regionShare(sShots[shot], where, passes);
    }

    static std::vector<Frame> sShots;
    static std::string sReport;
};

std::vector<Frame> CharacterEditorRun::sShots;
std::string CharacterEditorRun::sReport;

TEST_F(CharacterEditorRun, TheBrowsePageShowsTheCardBesideTheCharacterInTheRoom)
{
    const FrameRegion card = region(kBrowseLayout, "CharacterEditor/Background/PlayerCardBack");
    EXPECT_GT(share(kBrowsing, card, isCardNavy), 0.3f) << "the card";
    EXPECT_GT(share(kBrowsing, card, isWhiteText), 0.02f) << "the card's names and ratings";
    // Between the arrows the first locker's character stands before his door, under the wall.
    const FrameRegion left = region(kBrowseLayout, "CharacterEditor/Background/GoLeftButton");
    const FrameRegion right = region(kBrowseLayout, "CharacterEditor/Background/GoRightButton");
    const FrameRegion middle{left.x1, 0.45f, right.x0, 0.75f};
    EXPECT_GT(share(kBrowsing, middle, isLockerBlue), 0.05f) << "the locker behind the character";
    EXPECT_GT(share(kBrowsing, FrameRegion{0.3f, 0.25f, 0.6f, 0.35f}, isWall), 0.5f) << "the room's wall";
}

TEST_F(CharacterEditorRun, TheEditPageShowsTheRowsWithTheSelectionBoxOnBodyAndTheCharacterBetweenThePanels)
{
    const FrameRegion body = region(kEditLayout, std::string(kOptions) + "Body");
    EXPECT_GT(share(kEditing, body, isSelectionGold), 0.3f) << "the selection box on Body";
    for (const char* row : {"Head", "Hair", "SkinTone", "FirstName", "JerseyNumber"}) {
        SCOPED_TRACE(row);
        const FrameRegion at = region(kEditLayout, std::string(kOptions) + row);
        EXPECT_GT(share(kEditing, at, isWhiteText), 0.03f) << "the row's glyphs";
        EXPECT_LT(share(kEditing, at, isSelectionGold), 0.1f) << "no box on the row";
    }
    // Down to Skin tone moves the box there and off Body.
    EXPECT_GT(share(kSkinStepped, region(kEditLayout, std::string(kOptions) + "SkinTone"), isSelectionGold), 0.3f);
    EXPECT_LT(share(kSkinStepped, body, isSelectionGold), 0.1f);
    // Between the rows and the card the character stands before his locker, the room's wall above.
    const FrameRegion options = region(kEditLayout, "CharacterEditor/Background/Options");
    const FrameRegion card = region(kEditLayout, "CharacterEditor/Background/PlayerCardBack");
    const FrameRegion character{options.x1 + 0.1f, 0.4f, card.x0 - 0.1f, 0.85f};
    const float blue = share(kEditing, character, isLockerBlue);
    EXPECT_GT(blue, 0.1f) << "the locker around the character";
    EXPECT_LT(blue, 0.9f) << "the character before it";
    EXPECT_GT(share(kEditing, FrameRegion{options.x1 + 0.02f, 0.16f, card.x0 - 0.02f, 0.3f}, isWall), 0.3f)
        << "the room above";
    EXPECT_GT(share(kEditing, card, isCardNavy), 0.3f) << "the card";
}

TEST_F(CharacterEditorRun, BackLeavesTheLockerRoomForTheTeamScreen)
{
    // The team screen's cards fill the middle of the frame again, as they did before Appearance.
    const FrameRegion middle{0.1f, 0.2f, 0.9f, 0.8f};
    EXPECT_LT(std::abs(share(kTeamScreenAgain, middle, isLockerBlue) - share(kTeamScreen, middle, isLockerBlue)),
              0.1f);
    EXPECT_LT(share(kTeamScreenAgain, FrameRegion{0.3f, 0.25f, 0.6f, 0.35f}, isWall), 0.5f) << "no room behind";
}

} // namespace
} // namespace Harvo::Testing
