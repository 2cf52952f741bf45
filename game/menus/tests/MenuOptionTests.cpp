// Settings rows: how a row hands each direction on, and the spinner row's steps, sounds, label,
// group notice and arrow animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/MenuOption.h"
#include "game/menus/widgets/SpinnerControlOption.h"

namespace Vornak::dov {
namespace {

using Testing::window;

// What a page hears, in order: "unfocused <row>", "focus <row>", "changed <row>".
class RecordingGroup final : public MenuOptionGroup {
public:
    void onOptionUnfocused(MenuOption* option) override { mHeard.push_back("unfocused " + name(option)); }
    Plinth::PResult focusOption(MenuOption* option) override
    {
        mHeard.push_back("focus " + name(option));
        // Passes the call on to the base so the focus is really stored and its result comes back;
        // the Up and Down cases check that result as PE_OK.
        return MenuOptionGroup::focusOption(option);
    }
    void onOptionChanged(MenuOption* option) override { mHeard.push_back("changed " + name(option)); }

    // Filled by the test and not owned; a row's index in here is its name in the log.
    std::vector<MenuOption*> mRows;
    std::vector<std::string> mHeard;

private:
    std::string name(const MenuOption* option) const
    {
        // Matches by address, so null and a row that is not in mRows both come out as "none".
        for (size_t row = 0; row < mRows.size(); ++row)
            if (mRows[row] == option)
                return std::to_string(row);
        return "none";
    }
};

// A row that logs the directions reaching onInput and answers with an error code, so a test can
// tell an answer given by the row from the PE_OK of a focus move.
class RecordingRow final : public MenuOption {
public:
    Plinth::PResult onInput(MenuOptionGroup&, NavigationDirection direction) override
    {
        mInputs.push_back(direction);
        return Plinth::PE_INVALID_ARGUMENT;
    }
    Gui::Window* getWindow() override { return nullptr; }

    std::vector<NavigationDirection> mInputs;
};

// A case checks the answer, the calls the group heard and the directions that reached the row's
// own onInput. A focus move tells the group to unfocus the old row before it focuses the new one;
// at an end of the list both calls still come, with null as the new row. The two alternate
// directions are answered with PE_OK and reach neither group nor row.
TEST(MenuOption, UpAndDownMoveTheFocusAndTheRowTakesTheRest)
{
    // Three rows linked top to bottom.
    RecordingRow rows[3];
    RecordingGroup group;
    for (int row = 0; row < 3; ++row) {
        group.mRows.push_back(&rows[row]);
        // The ends keep null links, which is what makes Up on row 0 ask the group to focus null.
        rows[row].mPreviousOption = row > 0 ? &rows[row - 1] : nullptr;
        rows[row].mNextOption = row < 2 ? &rows[row + 1] : nullptr;
    }
    using Heard = std::vector<std::string>;
    const struct {
        int row;
        NavigationDirection direction;
        Plinth::PResult result;
        Heard heard;
        bool byTheRow;
    } cases[] = {
        {1, NavigationDirection::Up, Plinth::PE_OK, {"unfocused 1", "focus 0"}, false},
        {1, NavigationDirection::Down, Plinth::PE_OK, {"unfocused 1", "focus 2"}, false},
        {0, NavigationDirection::Up, Plinth::PE_OK, {"unfocused 0", "focus none"}, false},
        {2, NavigationDirection::Down, Plinth::PE_OK, {"unfocused 2", "focus none"}, false},
        {1, NavigationDirection::Left, Plinth::PE_INVALID_ARGUMENT, {}, true},
        {1, NavigationDirection::Right, Plinth::PE_INVALID_ARGUMENT, {}, true},
        {1, NavigationDirection::None, Plinth::PE_INVALID_ARGUMENT, {}, true},
        {1, NavigationDirection::AlternateUp, Plinth::PE_OK, {}, false},
        {1, NavigationDirection::AlternateRight, Plinth::PE_OK, {}, false},
    };
    for (const auto& c : cases) {
        group.mFocusedOption = &rows[c.row];
        EXPECT_EQ(rows[c.row].handleDirection(group, c.direction), c.result) << int(c.direction);
        EXPECT_EQ(std::exchange(group.mHeard, {}), c.heard) << int(c.direction);
        const std::vector<NavigationDirection> taken = std::exchange(rows[c.row].mInputs, {});
        EXPECT_EQ(taken, c.byTheRow ? std::vector<NavigationDirection>{c.direction} : std::vector<NavigationDirection>{})
            << int(c.direction);
    }
    // The base group stores the focus, null too.
    MenuOptionGroup plain;
    plain.mFocusedOption = &rows[0];
    EXPECT_EQ(rows[0].handleDirection(plain, NavigationDirection::Up), Plinth::PE_OK);
    EXPECT_EQ(plain.mFocusedOption, nullptr);
    // The focus is null by now, yet Down reaches row 1: the move follows the links of the row that
    // is asked, not the group's focus.
    EXPECT_EQ(rows[0].handleDirection(plain, NavigationDirection::Down), Plinth::PE_OK);
    EXPECT_EQ(plain.mFocusedOption, &rows[1]);
}

// A spinner row at y 100-140 with its value window; the arrows are the spinner's first and last
// 40 pixels.
class SpinnerControlOptionTest : public ::testing::Test {
protected:
    SpinnerControlOptionTest()
    {
        // Parks the pointer outside the row, which spans x 100 to 400, so no arrow starts out
        // hovered.
        Testing::pointerAt(1000.0f, 700.0f);
        mGroup.mRows.push_back(&mRow);
        mRow.initialise(mMenu.layout(), "Menu/Row/Spin", mConnections);
        mRow.mGroup = &mGroup;
        mRow.mRowWindow = mMenu.layout().getWindow("Menu/Row");
        mRow.mLabelWindow = mMenu.layout().getWindow("Menu/Row/Value");
        mRow.mValue = &mValue;
    }
    std::string shown() { return mMenu.cegui("Menu/Row/Value")->getText().c_str(); }

    Testing::MenuTestHost mHost;
    // Child areas are relative to their parent: the right arrow at 260 to 300 inside a row at x
    // 100 lies at 360 to 400 on screen, the left one at 100 to 140, and the value window between
    // them at 200 to 300.
    Testing::MenuLayout mMenu{window(
        "MenuTests/Panel", "Row", "{{0,100},{0,100},{0,400},{0,140}}",
        window("MenuTests/Panel", "Value", "{{0,100},{0,0},{0,200},{0,40}}") +
            window("MenuTests/Panel", "Spin", "{{0,0},{0,0},{0,300},{0,40}}",
                   window("MenuTests/Button", "__auto_LeftArrow", "{{0,0},{0,0},{0,40},{0,40}}") +
                       window("MenuTests/Button", "__auto_RightArrow", "{{0,260},{0,0},{0,300},{0,40}}")))};
    Event::ConnectionManager mConnections;
    RecordingGroup mGroup;
    // The row writes through a pointer to this, so it is declared before mRow and outlives it.
    uint32_t mValue = 0;
    SpinnerControlOption<uint32_t> mRow;
};

// From 0, Left wraps to 2 in a list of three, and from 2, Right wraps to 0; with a single label
// the value stays 0, yet sound, notice and animation still come. Up steps nowhere and plays no
// sound, but the label is refreshed from "only" to "mid", the group is told and the right arrow
// runs.
TEST_F(SpinnerControlOptionTest, TheRowStepsWithWrapAroundSoundsTellsItsGroupAndAnimatesAnArrow)
{
    const struct {
        std::vector<std::string> labels;
        uint32_t from;
        NavigationDirection direction;
        uint32_t to;
        std::vector<int32_t> sounds;
        bool leftArrow;
    } cases[] = {
        {{"low", "mid", "high"}, 0, NavigationDirection::Left, 2, {7}, true},
        {{"low", "mid", "high"}, 2, NavigationDirection::Right, 0, {8}, false},
        {{"low", "mid", "high"}, 1, NavigationDirection::Right, 2, {8}, false},
        {{"only"}, 0, NavigationDirection::Left, 0, {7}, true},
        {{"only"}, 0, NavigationDirection::Right, 0, {8}, false},
        {{"low", "mid", "high"}, 1, NavigationDirection::Up, 1, {}, false},
    };
    RecordingGroup other;
    for (const auto& c : cases) {
        mRow.mLabels = c.labels;
        mValue = c.from;
        // Both arrows are stopped first, so an arrow found running below was started by this
        // input.
        for (Gui::Animation* arrow : {mRow.mSpinner.mLeftAnimation, mRow.mSpinner.mRightAnimation})
            arrow->stop();
        // The group given is not the one told.
        EXPECT_EQ(mRow.onInput(other, c.direction), Plinth::PE_OK);
        EXPECT_EQ(mValue, c.to);
        EXPECT_EQ(shown(), c.labels[c.to]);
        EXPECT_EQ(mHost.takeSounds(), c.sounds);
        EXPECT_EQ(std::exchange(mGroup.mHeard, {}), std::vector<std::string>{"changed 0"});
        EXPECT_TRUE(other.mHeard.empty());
        EXPECT_EQ(mRow.mSpinner.mLeftAnimation->isRunning(), c.leftArrow);
        EXPECT_EQ(mRow.mSpinner.mRightAnimation->isRunning(), !c.leftArrow);
    }
    EXPECT_EQ(mRow.getWindow(), mMenu.layout().getWindow("Menu/Row"));
    EXPECT_EQ(mRow.getTextWindow(), mRow.getWindow());
}

// The clicks go through the windows instead of onInput: x 380 hits the right arrow, taking 0 to 1,
// and x 120 the left one, taking 1 to 0 and then round to 2.
TEST_F(SpinnerControlOptionTest, TheArrowsStepTheRow)
{
    mRow.mLabels = {"low", "mid", "high"};
    Testing::clickAt(380.0f, 120.0f);
    EXPECT_EQ(mValue, 1u);
    Testing::clickAt(120.0f, 120.0f);
    Testing::clickAt(120.0f, 120.0f);
    EXPECT_EQ(mValue, 2u);
    EXPECT_EQ(shown(), "high");
    EXPECT_EQ(mHost.takeSounds(), (std::vector<int32_t>{8, 7, 7}));
}

} // namespace
} // namespace Vornak::dov
