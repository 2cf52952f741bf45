// The player label: its words and colours by ego and mode, the empty slot in both styles, the
// names of the slot's user, and the split label's sub-labels and marker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/shared/session/EgoControl.h"
#include "game/screens/shared/session/PlayerLabel.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {
namespace {

using Testing::egoControlWindow;

// Transparent black, darker at the bottom: alpha 0x33 in the two top corners and 0x77 in the two
// bottom ones. It is compared as text, so it must be spelled just as the property gives it back.
constexpr const char* kEmptyBackground = "tl:33000000 tr:33000000 bl:77000000 br:77000000";

// Each channel within one step of 255: the shades are products of floats.
void expectColourNear(CEGUI::argb_t actual, CEGUI::argb_t expected, const std::string& what)
{
    // Shifts 0, 8, 16 and 24 compare blue, green, red and alpha apart, so an error in one channel
    // cannot hide in another. The casts to int keep the difference signed; unsigned, 3 - 4 would
    // wrap round to a huge number.
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_LE(std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)), 1)
            << what << std::hex << ": " << actual << " against " << expected;
}

CEGUI::ColourRect colourRect(const std::string& text)
{
    return CEGUI::PropertyHelper<CEGUI::ColourRect>::fromString(text);
}

TEST(PlayerLabelWords, EveryTenEgosHaveTheirWordAndTheDisciplinesTheirNames)
{
    const struct {
        uint32_t ego;
        const char* word;
    } cases[] = {{0, "easy"},       {9, "easy"},        {10, "casual"},   {29, "medium"},  {30, "tougher"},
                 {45, "serious"},   {50, "hard"},       {60, "very hard"}, {79, "extreme"}, {80, "good luck"},
                 {89, "good luck"}, {90, "impossible"}, {99, "impossible"}};
    // The egos sit mostly at the edges of their bands: 0 and 9 share a word and 10 has the next
    // one, 79 is still "extreme" and 80 is already "good luck".
    for (const auto& c : cases)
        EXPECT_STREQ(difficultyName(c.ego), c.word) << c.ego;
    EXPECT_STREQ(disciplineName(0), "Batting");
    EXPECT_STREQ(disciplineName(3), "Fielding");
    // The four disciplines are 0 to 3. An index past them gives an empty string, not null, which
    // EXPECT_STREQ would tell apart.
    EXPECT_STREQ(disciplineName(4), "");
}

TEST(PlayerLabelWords, TheBackgroundShadesTheUsersColourAndKeepsItsAlpha)
{
    // The colour is red 200, green 160, blue 40 with alpha 0x80. The top corners keep three
    // quarters of it, 150, 120, 30 (0x96781E), and the bottom ones a fifth, 40, 32, 8 (0x282008),
    // while the alpha stays 0x80 in all four.
    const CEGUI::ColourRect colours = labelBackgroundColours(CEGUI::Colour(0x80C8A028));
    expectColourNear(colours.d_top_left.getARGB(), 0x8096781E, "top left");
    expectColourNear(colours.d_top_right.getARGB(), 0x8096781E, "top right");
    expectColourNear(colours.d_bottom_left.getARGB(), 0x80282008, "bottom left");
    expectColourNear(colours.d_bottom_right.getARGB(), 0x80282008, "bottom right");
    EXPECT_NE(userColour(1).getARGB(), userColour(2).getARGB());
    EXPECT_EQ(userColour(0).getARGB(), userColour(5).getARGB());
}

// Two joined users (pads 0 and 1) and a plain and a split label, 400 x 100 pixels each.
class PlayerLabelTest : public ::testing::Test {
protected:
    // Not the framework's SetUp, which takes no arguments: each test calls this itself, and may
    // call it again to take up another label, style or mode. It must come before shown() and
    // subLabel(), which use mLabel unchecked.
    void setUp(const char* name, EgoLabelStyle style, EgoLabelMode mode = EgoLabelMode::Full)
    {
        mControl.setUp(mMenu.layout(), name, mode, style, mConnections);
        mLabel = mMenu.cegui(name);
    }
    std::string shown(const char* property) const { return mLabel->getProperty(property).c_str(); }
    CEGUI::Window* subLabel(uint32_t discipline) const
    {
        // The sub-labels are children of the label, found by the suffix the control gives each
        // discipline.
        return mLabel->getChild(EgoControl::disciplineSuffix(discipline));
    }

    // Members are built in the order they are declared. mSlot's initialiser reads mFirst, and
    // mFirst and mSecond come from mHost, so those must stay above it.
    Testing::MenuTestHost mHost;
    Input::InputOwner& mFirst = mHost.addUser(0);
    Input::InputOwner& mSecond = mHost.addUser(1);
    Testing::EgoControlLooks mLooks;
    Testing::MenuLayout mMenu{egoControlWindow("Plain", "{{0,100},{0,100},{0,500},{0,200}}", "Left", false) +
                              egoControlWindow("Split", "{{0,100},{0,300},{0,500},{0,400}}")};
    Event::ConnectionManager mConnections;
    EgoControl mControl;
    CEGUI::Window* mLabel = nullptr;
    UserSlot mSlot{slotUserWord(&mFirst), {50, 50, 50, 50}};
};

TEST_F(PlayerLabelTest, TheEgoNumberAndWordFollowTheChoiceAndTheMode)
{
    const struct {
        const char* name;
        Egos egos;
        uint32_t choice;
        EgoLabelMode mode;
        const char* egoValue;
        const char* description;
    } cases[] = {
        {"ego 0", {0, 0, 0, 0}, 4, EgoLabelMode::Full, "ego 0", "\\[easy]"},
        {"ego 99", {99, 99, 99, 99}, 4, EgoLabelMode::Full, "ego 99", "\\[impossible]"},
        {"ego 79", {79, 79, 79, 79}, 4, EgoLabelMode::Full, "ego 79", "\\[extreme]"},
        {"ego 80", {80, 80, 80, 80}, 4, EgoLabelMode::Full, "ego 80", "\\[good luck]"},
        {"the smallest of four", {40, 12, 75, 60}, 7, EgoLabelMode::Full, "ego 12", "\\[casual]"},
        {"a chosen discipline", {40, 12, 75, 60}, 2, EgoLabelMode::Full, "ego 75", "\\[extreme]"},
        {"without the word", {50, 50, 50, 50}, 4, EgoLabelMode::WithoutDifficulty, "ego 50", ""},
        {"the name only", {50, 50, 50, 50}, 4, EgoLabelMode::NameOnly, "", ""},
    };
    for (const auto& c : cases) {
        setUp("Menu/Plain", EgoLabelStyle::Plain, c.mode);
        // The choice and the egos are set before setSlot, whose result is read straight
        // afterwards. With egos 40, 12, 75, 60, choice 2 shows the third, 75, while choice 7 names
        // no single discipline and shows the smallest, 12. The backslash before "[" keeps CEGUI
        // from reading the word as a formatting tag.
        mControl.mEgoChoice = c.choice;
        mSlot.mEgos = c.egos;
        mControl.setSlot(&mSlot);
        EXPECT_EQ(shown("EgoValue"), c.egoValue) << c.name;
        // The word goes first as the mode narrows: WithoutDifficulty still shows "ego 50", and
        // NameOnly blanks both.
        EXPECT_EQ(shown("DifficultyDescription"), c.description) << c.name;
        // Name, font and background whatever the mode.
        EXPECT_EQ(shown("PlayerLabel"), "P1") << c.name;
        EXPECT_EQ(shown("PlayerLabelFont"), "DadizIzero_Large") << c.name;
        expectColourNear(colourRect(shown("BackgroundColours")).d_top_left.getARGB(),
                         labelBackgroundColours(userColour(1)).d_top_left.getARGB(), c.name);
    }
}

TEST_F(PlayerLabelTest, TheWordIsColouredAlongTheGradientFasterTowardsTheHardEnd)
{
    const struct {
        uint32_t ego;
        CEGUI::argb_t colour;
    } cases[] = {
        {0, 0xFFFFE706},
        {99, 0xFFFF0000},
        // (50 / 99)^1.35 = 0.398 of the way: green 231 -> 139, blue 6 -> 3.
        {50, 0xFFFF8B03},
    };
    setUp("Menu/Plain", EgoLabelStyle::Plain);
    for (const auto& c : cases) {
        // All four egos are the same, so the label's ego is this one whichever discipline is
        // chosen. An even gradient would put ego 50 at 0.505 of the way, with green near 114; the
        // exponent above 1 holds it back at 139.
        mSlot.mEgos = {c.ego, c.ego, c.ego, c.ego};
        mControl.setSlot(&mSlot);
        const CEGUI::ColourRect colours = colourRect(shown("DifficultyDescriptionColor"));
        expectColourNear(colours.d_top_left.getARGB(), c.colour, std::to_string(c.ego));
        // The gradient runs over the egos, not across the text: opposite corners of one word have
        // the same colour.
        EXPECT_EQ(colours.d_bottom_right.getARGB(), colours.d_top_left.getARGB());
    }
    EXPECT_EQ(shown("DifficultyOffset"), "{0.5,0}");
    EXPECT_EQ(shown("DifficultyTopEdge"), "{0.5,0}");
}

TEST_F(PlayerLabelTest, AnEmptySlotAsksToJoinInEitherStyle)
{
    // Nobody's slot, a slot of a user who is not joined, and no slot at all.
    UserSlot empty;
    // A word that is not 0 and yet belongs to neither joined user, so the slot must be judged by
    // whether its user is found, not by the word alone.
    UserSlot gone{slotUserWord(&mSecond) + 5, {50, 50, 50, 50}};
    for (UserSlot* slot : {&empty, &gone, static_cast<UserSlot*>(nullptr)}) {
        setUp("Menu/Plain", EgoLabelStyle::Plain);
        // An occupied slot is shown first so that the empty one has a name, an ego and a word to
        // remove; on a fresh label the blank texts would prove nothing.
        mControl.setSlot(&mSlot);
        mControl.setSlot(slot);
        EXPECT_EQ(shown("PlayerLabel"), "join");
        EXPECT_EQ(shown("PlayerLabelFont"), "DadizIzero_Medium");
        EXPECT_EQ(shown("EgoValue"), "");
        EXPECT_EQ(shown("DifficultyDescription"), "");
        EXPECT_EQ(shown("BackgroundColours"), kEmptyBackground);

        setUp("Menu/Split", EgoLabelStyle::Disciplines);
        mControl.setInput(nullptr, nullptr, EgoControl::kEditable);
        mSlot.mEgos = {10, 20, 30, 40};
        mControl.setSlot(&mSlot);
        // The sub-labels have to be visible here, or finding them hidden below would not show that
        // the empty slot hid them.
        ASSERT_TRUE(subLabel(0)->isVisible());
        mControl.setSlot(slot);
        for (uint32_t discipline = 0; discipline < EgoControl::kDisciplineCount; ++discipline)
            EXPECT_FALSE(subLabel(discipline)->isVisible()) << discipline;
        // This style puts "join" in the centre text and blanks the player label, where the plain
        // style writes it in the player label itself.
        EXPECT_EQ(shown("PlayerLabel"), "");
        EXPECT_EQ(shown("CentreText"), "join");
        EXPECT_EQ(shown("BackgroundColours"), kEmptyBackground);
        // Puts the equal egos back, as the next round starts by showing this slot in the plain
        // label.
        mSlot.mEgos = {50, 50, 50, 50};
    }
}

TEST_F(PlayerLabelTest, ThePlainStyleNumbersTheUsersAndTheOtherNamesTheAccountUser)
{
    // With an id of 0 and a name set, the first user appears as "Ace" in the split style but still
    // as "P1" in the plain one. The second user is left as the host made it and gets the numbered
    // name instead.
    mFirst.mPlatformUserId = 0;
    mFirst.mName.set("Ace");
    const struct {
        Input::InputOwner* user;
        EgoLabelStyle style;
        const char* name;
    } cases[] = {{&mFirst, EgoLabelStyle::Plain, "P1"},
                 {&mSecond, EgoLabelStyle::Plain, "P2"},
                 {&mFirst, EgoLabelStyle::Disciplines, "Ace"},
                 {&mSecond, EgoLabelStyle::Disciplines, "Player 2"},
                 {nullptr, EgoLabelStyle::Disciplines, "join"}};
    for (const auto& c : cases)
        EXPECT_EQ(playerSlotName(c.user, c.style), c.name);

    setUp("Menu/Split", EgoLabelStyle::Disciplines);
    UserSlot second{slotUserWord(&mSecond), {50, 50, 50, 50}};
    mControl.setSlot(&second);
    EXPECT_EQ(shown("PlayerLabel"), "Player 2");
    // The centre text is for the empty slot's "join" and stays blank when somebody holds the slot.
    EXPECT_EQ(shown("CentreText"), "");
    // Colours are numbered from 1 and pads from 0, so the user on pad 1 has colour 2.
    expectColourNear(colourRect(shown("BackgroundColours")).d_bottom_left.getARGB(),
                     labelBackgroundColours(userColour(2)).d_bottom_left.getARGB(), "second user");
}

TEST_F(PlayerLabelTest, TheSplitLabelShowsEachDisciplineAndPointsAtTheSelectedOne)
{
    setUp("Menu/Split", EgoLabelStyle::Disciplines);
    mControl.setInput(nullptr, nullptr, EgoControl::kEditable);
    // Batting has ego 0 and pitching 99, the two ends of the gradient, so the marker's colours
    // below are its end colours.
    mSlot.mEgos = {0, 60, 99, 30};
    mControl.setSlot(&mSlot);
    ASSERT_TRUE(mControl.mSplitMode);
    // The label's own ego text is blank because each sub-label shows its discipline's number.
    EXPECT_EQ(shown("EgoValue"), "");
    const char* texts[] = {"0", "60", "99", "30"};
    for (uint32_t discipline = 0; discipline < EgoControl::kDisciplineCount; ++discipline) {
        EXPECT_TRUE(subLabel(discipline)->isVisible()) << discipline;
        EXPECT_EQ(subLabel(discipline)->getText(), texts[discipline]) << discipline;
    }
    // Its arrows on the left, the control starts on batting: the marker sits over the first
    // quarter's centre at the lower half's top, coloured by that discipline's ego.
    EXPECT_EQ(shown("DifficultyDescription"), "Batting");
    EXPECT_EQ(shown("DifficultyOffset"), "{0.125,0}");
    EXPECT_EQ(shown("DifficultyTopEdge"), "{0.5,0}");
    expectColourNear(colourRect(shown("DifficultyDescriptionColor")).d_top_left.getARGB(), 0xFFFFE706, "batting");
    EXPECT_FALSE(mMenu.cegui("Menu/Split/__auto_uparrow")->isVisible());

    // Moves the marker without another setSlot: its word, its place and its colour all have to
    // follow the selection.
    mControl.selectDiscipline(2);
    EXPECT_EQ(shown("DifficultyDescription"), "Pitching");
    // The marker stands at the middle of the discipline's quarter: (2 + 0.5) / 4 = 0.625 here, and
    // (0 + 0.5) / 4 = 0.125 for batting above.
    EXPECT_EQ(shown("DifficultyOffset"), "{0.625,0}");
    expectColourNear(colourRect(shown("DifficultyDescriptionColor")).d_top_left.getARGB(), 0xFFFF0000, "pitching");

    // A read-only label shows the egos without a marker.
    setUp("Menu/Split", EgoLabelStyle::Disciplines);
    // Without kEditable the label still splits and shows its four egos, but no discipline is
    // selected, so the marker's word is blank.
    mControl.setInput(nullptr, nullptr, 0);
    mControl.setSlot(&mSlot);
    EXPECT_TRUE(mControl.mSplitMode);
    EXPECT_EQ(shown("DifficultyDescription"), "");
    EXPECT_TRUE(subLabel(3)->isVisible());
}

} // namespace
} // namespace Vornak::dov
