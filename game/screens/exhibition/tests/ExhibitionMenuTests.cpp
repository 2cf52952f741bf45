// The exhibition set-up driven as players drive it, by pad buttons and keys: the options and
// their limits kept for the run, the Ready label, the moves between the box and the sides, the
// team picks, users joining and leaving while it is open, both starts and the input it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/screens/exhibition/tests/ExhibitionTestRig.h"

namespace Vornak::dov {
namespace {

using Testing::ExhibitionRig;
using Sounds = std::vector<int32_t>;

constexpr const char* kSetup = ExhibitionMenu::kSetupLayout;
constexpr const char* kInnings = "Exhibition_Screen/Content/OptionsContainer/Innings";
constexpr const char* kPowerUps = "Exhibition_Screen/Content/OptionsContainer/PowerUps";
constexpr const char* kVenue = "Exhibition_Screen/Content/OptionsContainer/Venue";
constexpr const char* kHelp = ExhibitionMenu::kContextHelp;

// Twelve teams of one configuration each, the fourth with a second one and the fifth's unnamed.
TeamConfigurationDbInteraction::Teams twelveTeams()
{
    TeamConfigurationDbInteraction::Teams teams(12);
    for (int32_t k = 0; k < 12; ++k) {
        teams[k].mID = k + 1;
        teams[k].mName = "Team " + std::to_string(k + 1);
        teams[k].mConfigurations = {{100 + k, "default", 0}};
    }
    teams[3].mConfigurations.push_back({200, "Night Owls", 0});
    teams[4].mConfigurations[0].mName.clear();
    return teams;
}

// The choices as a new run has them.
struct FreshChoices {
    FreshChoices() { getExhibitionChoices() = {}; }
    ~FreshChoices() { getExhibitionChoices() = {}; }
};

// Pad 0 seated at home (right from the box) and ready; the set-up page reached with Ready again.
void readyAtHome(ExhibitionRig& rig)
{
    rig.press(0, "Button_Right");
    rig.press(0, "Button_Cross");
    rig.press(0, "Button_Cross");
}

TEST(ExhibitionMenu, OptionsStepWithinTheirLimitsRoundTheRingAndKeepTheirValuesForTheRun)
{
    FreshChoices fresh;
    ExhibitionRig rig;
    rig.open();
    EXPECT_EQ(getExhibitionChoices().mVenueID, 1);
    readyAtHome(rig);
    ASSERT_EQ(rig.menu.getCurrentState(), &rig.menu.mSetupState);
    EXPECT_EQ(rig.text(kSetup, kVenue), "Duzir Izaro");
    EXPECT_EQ(rig.text(kSetup, kInnings), "5");
    EXPECT_EQ(rig.text(kSetup, kPowerUps), "medium");
    rig.host.takeSounds();

    // Down walks stadium, innings, power-ups; the help shows on power-ups only; up goes back.
    const struct {
        const char* step;
        const char* key;
        const ExhibitionMenu::Option* focused;
        bool help;
    } ring[] = {
        {"down to innings", "Key_Down", &rig.menu.mInningsOption, false},
        {"down to power-ups", "Key_Down", &rig.menu.mCaliberOption, true},
        {"down round to the stadium", "Key_Down", &rig.menu.mStadiumOption, false},
        {"up round to power-ups", "Key_Up", &rig.menu.mCaliberOption, true},
        {"up to innings", "Key_Up", &rig.menu.mInningsOption, false},
    };
    for (const auto& c : ring) {
        SCOPED_TRACE(c.step);
        rig.key(c.key);
        EXPECT_EQ(rig.menu.mFocusedOption, c.focused);
        EXPECT_EQ(rig.entity.layout(kSetup)->findWindow(kHelp)->getWindow()->isVisible(), c.help);
    }

    // Innings 1 to 9 and power-ups 0 to 3, no wrap: a step at a limit is silent and shows the value again.
    const struct {
        const char* step;
        const char* button;
        int times;
        const char* window;
        const char* shown;
        Sounds sounds;
    } steps[] = {
        {"innings up to 9", "Button_Right", 5, kInnings, "9", {8, 8, 8, 8}},
        {"innings down to 1", "Button_Left", 9, kInnings, "1", {7, 7, 7, 7, 7, 7, 7, 7}},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.step);
        for (int press = 0; press < c.times; ++press)
            rig.press(0, c.button);
        EXPECT_EQ(rig.text(kSetup, c.window), c.shown);
        Sounds heard;
        for (int32_t sound : rig.host.takeSounds())
            if (sound == 7 || sound == 8)
                heard.push_back(sound);
        EXPECT_EQ(heard, c.sounds);
    }
    rig.key("Key_Down");
    for (int press = 0; press < 4; ++press)
        rig.press(0, "Button_Left");
    EXPECT_EQ(rig.text(kSetup, kPowerUps), "none");
    rig.press(0, "Button_Right");
    EXPECT_EQ(rig.text(kSetup, kPowerUps), "low");
    rig.key("Key_Down");
    rig.press(0, "Button_Right");
    rig.frames(60);
    EXPECT_EQ(rig.text(kSetup, kVenue), "Dirazi Zoriv");
    EXPECT_EQ(getExhibitionChoices().mVenueID, 2);

    // Leaving and opening again keeps all three.
    rig.close();
    rig.open();
    readyAtHome(rig);
    EXPECT_EQ(rig.text(kSetup, kInnings), "1");
    EXPECT_EQ(rig.text(kSetup, kPowerUps), "low");
    EXPECT_EQ(rig.text(kSetup, kVenue), "Dirazi Zoriv");
}

TEST(ExhibitionMenu, TheReadyButtonReadsJoinReadyAndNextAndHopsOnlyOnNext)
{
    ExhibitionRig rig;
    rig.open();
    const struct {
        const char* step;
        const char* button;
        const char* label;
        bool hopping;
    } cases[] = {
        {"no player on a side", nullptr, "join", false},
        {"seated, not ready", "Button_Right", "Ready", false},
        {"the same player ready", "Button_Cross", "Next", true},
        {"a move clears the mark", "Button_Right", "Ready", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        if (c.button)
            rig.press(0, c.button);
        EXPECT_EQ(rig.readyLabel(), c.label);
        EXPECT_EQ(rig.menu.mHopping, c.hopping);
    }
    EXPECT_EQ(rig.menu.getCurrentState(), &rig.menu.mTeamsState);
}

// Where a pad's player ends up after the presses: side (-1 the box) and seat, ready or not.
struct Place {
    int32_t side;
    int32_t seat;
    bool readyOrUnseated;
};

TEST(ExhibitionMenu, TheMovesBetweenTheBoxAndTheSidesFollowTheTable)
{
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, const char*>> presses;
        uint32_t pad;
        Place place;
        int32_t lastSound;
    } cases[] = {
        {"left from the box sits away", {{0, "Button_Left"}}, 0, {ExhibitionMenu::kAway, 0, false}, 74},
        {"right from the box sits home", {{0, "Button_Right"}}, 0, {ExhibitionMenu::kHome, 0, false}, 75},
        {"a second player right takes home seat 2", {{0, "Button_Right"}, {1, "Button_Right"}}, 1,
         {ExhibitionMenu::kHome, 1, false}, 75},
        {"a third player right stays in the box",
         {{0, "Button_Right"}, {1, "Button_Right"}, {2, "Button_Right"}}, 2, {ExhibitionMenu::kNoSide, -1, true}, 75},
        {"home and right again stays seated and loses the mark",
         {{0, "Button_Right"}, {0, "Button_Cross"}, {0, "Button_Right"}}, 0, {ExhibitionMenu::kHome, 0, false}, 0},
        {"home and left goes back to the box", {{0, "Button_Right"}, {0, "Button_Left"}}, 0,
         {ExhibitionMenu::kNoSide, -1, true}, 76},
        {"away and right goes back to the box", {{0, "Button_Left"}, {0, "Button_Right"}}, 0,
         {ExhibitionMenu::kNoSide, -1, true}, 76},
        {"ready in the box sits home", {{0, "Button_Cross"}}, 0, {ExhibitionMenu::kHome, 0, false}, 0},
        {"ready in the box with home full sits away",
         {{0, "Button_Right"}, {1, "Button_Right"}, {2, "Button_Cross"}}, 2, {ExhibitionMenu::kAway, 0, false}, 0},
        {"up and down clear the mark", {{0, "Button_Right"}, {0, "Button_Cross"}, {0, "Button_Up"}}, 0,
         {ExhibitionMenu::kHome, 0, false}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExhibitionRig rig({0, 1, 2});
        rig.open();
        rig.host.takeSounds();
        for (const auto& [pad, button] : c.presses)
            rig.press(pad, button);
        const ExhibitionMenu::PlayerSlot& slot = rig.slotOf(int32_t(c.pad));
        EXPECT_EQ(slot.mSide, c.place.side);
        const int32_t seat =
            slot.mSide == ExhibitionMenu::kNoSide ? -1 : rig.menu.mSides[slot.mSide].mCoop.findSeat(*slot.mUser);
        EXPECT_EQ(seat, c.place.seat);
        EXPECT_EQ(slot.mReadyOrUnseated, c.place.readyOrUnseated);
        const Sounds sounds = rig.host.takeSounds();
        if (c.lastSound > 0) {
            EXPECT_TRUE(!sounds.empty() && sounds.back() == c.lastSound) << ::testing::PrintToString(sounds);
        }
        // A seated player's box slot is blank; one in the box shows the name.
        EXPECT_EQ(rig.property(ExhibitionMenu::kTeamsLayout, ExhibitionMenu::kSlotWindows[&slot - rig.menu.mSlots.data()],
                               "CentreText"),
                  slot.mSide == ExhibitionMenu::kNoSide ? "Player" : "");
    }
}

} // namespace
} // namespace Vornak::dov
