// The my-team screen in the game, reached from a fresh season's hub by MyTeamRun.txt at 1/20 s a
// step and read back in regions of the 1280 x 720 frames, as its layouts place their windows: the
// cards face up with the selection box on the first, every card turned over by flip-all, the
// player list, and the run back at the hub. Each shot is kept in the build folder for a look.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/application/tests/SeasonSaves.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Vectormath::Scalar::Aos::Vector3;

constexpr uint32_t kRunPatience_ms = 10u * 60u * 1000u;
constexpr const char* kCardsLayout = "advancement/TeamAdvancementMyTeam.layout";
constexpr const char* kGridLayout = "advancement/TeamAdvancementMyTeamGrid.layout";
constexpr const char* kCardPath = "TeamAdvancementMyTeam/Background/GridClipper/Grid/PlayerCard";

// The shots of MyTeamRun.txt, by its echoes.
enum Shot : size_t { kHub, kCards, kSecondTurned, kAllTurned, kList, kHubAgain, kShots };

// A card front's coloured field: a strong colour.
bool isStrongColour(const Vector3& c)
{
    return std::max({c.getX(), c.getY(), c.getZ()}) - std::min({c.getX(), c.getY(), c.getZ()}) > 70;
}
// A card back's dark navy.
bool isCardBackDark(const Vector3& c) { return c.getX() < 60 && c.getY() < 60 && c.getZ() < 80; }
// The selection box's translucent gold over a card.
bool isSelectionGold(const Vector3& c) { return c.getX() > 100 && c.getY() > 100 && c.getZ() + 30 < c.getX(); }
// The list's white names and numbers.
bool isWhiteText(const Vector3& c) { return c.getX() > 200 && c.getY() > 200 && c.getZ() > 200; }

FrameRegion cardRegion(uint32_t card)
{
    FrameRegion region{};
    EXPECT_TRUE(readLayoutRegion(kCardsLayout, kCardPath + std::to_string(card), region)) << card;
    return region;
}
// A share of the card from its top to `bottom` (0 to 1 of its height), across its middle when
// `middle`: the front's coloured band over the number, or its portrait.
FrameRegion cardPart(uint32_t card, float top, float bottom, bool middle = false)
{
    const FrameRegion whole = cardRegion(card);
    const float height = whole.y1 - whole.y0;
    const float inset = middle ? (whole.x1 - whole.x0) * 0.3f : 0.0f;
    return {whole.x0 + inset, whole.y0 + height * top, whole.x1 - inset, whole.y0 + height * bottom};
}
FrameRegion cardBand(uint32_t card) { return cardPart(card, 0.0f, 0.12f); }
FrameRegion cardPortrait(uint32_t card) { return cardPart(card, 0.3f, 0.65f, true); }

class MyTeamRun : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        sShots = runSeasonScript(std::nullopt, "MyTeamRun.txt", "MyTeam", sReport, kRunPatience_ms);
    }
    static void TearDownTestSuite() { sShots.clear(); }

    void SetUp() override
    {
        EXPECT_EQ(sReport, "");
        ASSERT_EQ(sShots.size(), size_t(kShots)) << sReport;
    }

    static float share(Shot shot, const FrameRegion& region, bool (*passes)(const Vector3&))
    {
        return regionShare(sShots[shot], region, passes);
    }

    static std::vector<Frame> sShots;
    static std::string sReport;
};

std::vector<Frame> MyTeamRun::sShots;
std::string MyTeamRun::sReport;

TEST_F(MyTeamRun, TheCardsShowTheirFrontsWithTheSelectionBoxOnTheFirstAndFlipAllTurnsThemAll)
{
    // The first row's cards away from the box: the gold and the green band of cards 3 and 5 (the
    // fourth is grey), each front with its portrait, and every one turned by flip-all.
    for (const uint32_t card : {3u, 5u})
        EXPECT_GT(share(kCards, cardBand(card), isStrongColour), 0.35f) << "card " << card << "'s coloured front";
    for (uint32_t card = 3; card <= 6; ++card) {
        SCOPED_TRACE(card);
        EXPECT_LT(share(kCards, cardBand(card), isCardBackDark), 0.1f) << "a card's back showing";
        // The lit portrait: its drum backdrop's dark cloth round a light figure.
        EXPECT_GT(share(kCards, cardPortrait(card), isCardBackDark), 0.15f) << "the portrait's backdrop";
        EXPECT_GT(share(kAllTurned, cardRegion(card), isCardBackDark), 0.5f) << "a turned card's back";
        EXPECT_LT(share(kAllTurned, cardRegion(card), isStrongColour), 0.15f) << "a turned card's front";
    }
    EXPECT_GT(share(kCards, cardRegion(1), isSelectionGold), 0.4f) << "the selection box on the first card";
    EXPECT_LT(share(kCards, cardRegion(4), isSelectionGold), 0.2f) << "the selection box on another card";
    // Right moves the box to the second card, which then turns alone: its red front is gone while
    // its neighbour stays face up.
    // Over the dark back the box's gold is dimmer than over a front.
    EXPECT_GT(share(kSecondTurned, cardRegion(2), isSelectionGold),
              share(kSecondTurned, cardRegion(1), isSelectionGold) + 0.1f)
        << "the box moved to the second card";
    EXPECT_GT(share(kCards, cardBand(2), isStrongColour), 0.35f);
    EXPECT_LT(share(kSecondTurned, cardBand(2), isStrongColour), 0.25f) << "the second card turned";
    EXPECT_GT(share(kSecondTurned, cardBand(3), isStrongColour), 0.35f) << "its neighbour face up";
}

TEST_F(MyTeamRun, TheListShowsEveryPlayersRowAndBackReturnsToTheHub)
{
    FrameRegion list{};
    ASSERT_TRUE(readLayoutRegion(kGridLayout, "TeamAdvancementMyTeam/Background/PlayerGrid", list));
    // Eighteen rows of names and ratings in the list's upper half, between their slots' icons.
    const FrameRegion rows{list.x0, list.y0, list.x1, list.y0 + (list.y1 - list.y0) * 0.45f};
    EXPECT_GT(share(kList, rows, isWhiteText), 0.01f) << "the list's rows";
    // Where the cards were, the hub looks as it did before My Team.
    for (const uint32_t card : {2u, 9u}) {
        const FrameRegion region = cardRegion(card);
        EXPECT_LT(std::abs(share(kHubAgain, region, isWhiteText) - share(kHub, region, isWhiteText)), 0.05f) << card;
        EXPECT_LT(std::abs(share(kHubAgain, region, isStrongColour) - share(kHub, region, isStrongColour)), 0.05f)
            << card;
    }
}

} // namespace
} // namespace Harvo::Testing
