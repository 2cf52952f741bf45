// The character editor in the locker room of the test application's world, driven by its user's
// pad over CEGUI's null renderer: the walk round the lockers with its sounds and the card, the edit
// state's rows in their ring with their fonts, the selection box and the camera's framing and zoom
// sounds, the gear modes, the look at rest, Accept and Cancel without changes, and Back's save
// before the fade to the front end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <CEGUI/Window.h>

#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/scene/PNameComponent.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/GameClassRegistration.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/match/MatchClassRegistration.h"
#include "game/match/camera/LockerRoomCamera.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/MenuClassRegistration.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/players/PlayerClassRegistration.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/screens/ScreenClassRegistration.h"
#include "game/screens/customize/CharacterEditorMenu.h"
#include "game/screens/frontend/OpenFrontEndEntry.h"
#include "game/screens/locker/LockerRoom.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/CharacterEditorRig.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/screens/testsupport/ScreenClassesTest.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using namespace Testing;
using Vectormath::Scalar::Aos::Vector3;
using Editor = CharacterEditorMenu;

// The editor's two states by name.
constexpr const char* kBrowsing = "CharactedEditorChooseCharacterState";
constexpr const char* kEditing = "CharacterEditorEditCharacterState";

using CharacterEditorTest = Testing::CharacterEditorRig;

TEST_F(CharacterEditorTest, TheWalkRoundTheLockersWrapsSoundsAndShowsEachCharactersCard)
{
    open();
    ASSERT_EQ(state(), kBrowsing);
    // The first entry looks at locker 0 at once.
    EXPECT_EQ(mCamera->getRingIndex(), 0u);
    EXPECT_FALSE(mCamera->isMoving());
    EXPECT_EQ(mCamera->getTarget()[0], LockerRoomCamera::ringPointPosition(0)[0]);
    EXPECT_EQ(text(Editor::kBrowseLayout, Editor::kJerseyLabel), "#10");

    const struct {
        const char* button;
        uint32_t pad;
        uint32_t locker;
        std::vector<int32_t> sounds;
        const char* jersey;
        const char* position;
    } steps[] = {
        {"Button_Left", 0, 17, {33}, "#27", "bn"},
        {"Button_Right", 0, 0, {34}, "#10", "bn"},
        {"Button_Right", 0, 1, {34}, "#11", "RP"},
        {"Button_Right", 0, 2, {34}, "#12", "3 / "},
        {"Button_Right", 1, 2, {}, "#12", "3 / "},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.locker);
        press(step.button, step.pad);
        EXPECT_EQ(mCamera->getRingIndex(), step.locker);
        EXPECT_EQ(mScreen->host.takeSounds(), step.sounds);
        const Vector3 target = mCamera->getTarget();
        const Vector3 expected = LockerRoomCamera::ringPointPosition(step.locker);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(target[axis], expected[axis], 1e-4f) << axis;
        EXPECT_EQ(text(Editor::kBrowseLayout, Editor::kJerseyLabel), step.jersey);
        EXPECT_EQ(text(Editor::kBrowseLayout, Editor::kPositionLabel), step.position);
        // The character in front of the camera is remembered for the next visit.
        EXPECT_EQ(getSharedMenuData()->mSelectedPlayer.playerId, int32_t(step.locker + 1));
    }
}

TEST_F(CharacterEditorTest, TheEditStateFramesEachRowRoundItsRingWithItsZoomSoundsAndFonts)
{
    open();
    Editor& menu = mScreen->menu;
    press("Button_Right");
    mScreen->host.takeSounds();
    press("Button_Cross");
    ASSERT_EQ(state(), kEditing);
    // The push of A, then the zoom in from the room's field of view; Body asks for the same again.
    EXPECT_EQ(mScreen->host.takeSounds(), (std::vector<int32_t>{0, 35}));
    EXPECT_NEAR(zoom(), 0.37f, 1e-5f);
    EXPECT_EQ(menu.getEditedCharacter(), mRoom->getPreviews()[1]);
    for (uint32_t i = 0; i < mRoom->getPreviews().size(); ++i)
        EXPECT_EQ(mRoom->getPreviews()[i]->isVisible(), i == 1) << i;

    const Vector3 locker = LockerRoomCamera::ringPointPosition(1);
    // Down walks the ring from Body; each step sounds the stick's 5 before any zoom sound.
    const struct {
        const char* button;
        uint32_t row;
        float zoom;
        float height;
        std::vector<int32_t> sounds;
    } steps[] = {
        {"Button_Down", 1, 0.27f, 2.0f, {5, 35}},  {"Button_Down", 2, 0.27f, 2.0f, {5}},
        {"Button_Down", 3, 0.27f, 2.0f, {5}},      {"Button_Down", 4, 0.27f, 2.0f, {5}},
        {"Button_Down", 5, 0.27f, 2.0f, {5}},      {"Button_Down", 6, 0.17f, 2.5f, {5, 35}},
        {"Button_Down", 7, 0.37f, 1.6f, {5, 36}},  {"Button_Up", 6, 0.17f, 2.5f, {6, 35}},
        {"Button_Down", 7, 0.37f, 1.6f, {5, 36}},  {"Button_Down", 8, 0.37f, 1.6f, {5}},
        {"Button_Down", 9, 0.37f, 1.6f, {5}},      {"Button_Down", 10, 0.37f, 1.6f, {5}},
        {"Button_Down", 11, 0.37f, 1.6f, {5}},     {"Button_Down", 0, 0.37f, 1.6f, {5}},
        {"Button_Up", 11, 0.37f, 1.6f, {6}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(Editor::kOptionRows[step.row].mWindow);
        press(step.button);
        ASSERT_EQ(menu.getFocusedRow(), step.row);
        EXPECT_EQ(mScreen->host.takeSounds(), step.sounds);
        EXPECT_NEAR(zoom(), step.zoom, 1e-5f);
        const Vector3 target = mCamera->getTarget();
        EXPECT_NEAR(target.getX(), locker.getX(), 1e-4f);
        EXPECT_NEAR(target.getY(), locker.getY(), 1e-4f);
        EXPECT_NEAR(target.getZ(), step.height, 1e-4f);
        // Only the fonts change: the focused row's medium, the rest small, every text as laid out.
        for (uint32_t row = 0; row < Editor::kOptionCount; ++row) {
            EXPECT_EQ(font(row), row == step.row ? Editor::kFocusedFont : Editor::kUnfocusedFont) << row;
            EXPECT_EQ(text(Editor::kEditLayout, (std::string(Editor::kOptionPrefix) + Editor::kOptionRows[row].mWindow).c_str()),
                      Editor::kOptionRows[row].mWindow);
        }
        // The selection box lies over the focused row.
        CEGUI::URect box;
        CEGUI::URect row;
        layout(Editor::kEditLayout).getWindow(Editor::kSelectionBox)->getScreenArea(box);
        layout(Editor::kEditLayout)
            .getWindow((std::string(Editor::kOptionPrefix) + Editor::kOptionRows[step.row].mWindow).c_str())
            ->getScreenArea(row);
        EXPECT_EQ(box.d_min.d_y.d_offset, row.d_min.d_y.d_offset);
        EXPECT_EQ(box.d_max.d_y.d_offset, row.d_max.d_y.d_offset);
    }
}

TEST_F(CharacterEditorTest, TheGearCyclesThroughSixModesAndTheLookAtRestIsSixUnitsAheadAtHeadHeight)
{
    open();
    Editor& menu = mScreen->menu;
    press("Button_Cross");
    ASSERT_EQ(state(), kEditing);
    const std::vector<int32_t> expected = {1, 2, 3, 4, 5, 0, 1};
    std::vector<int32_t> modes;
    for (size_t press_ = 0; press_ < expected.size(); ++press_) {
        press("Button_Square");
        modes.push_back(menu.getGearMode());
    }
    EXPECT_EQ(modes, expected);
    // Mode 1: the cap and the glove.
    EXPECT_TRUE(mRoom->getPreviews()[0]->outfit().mHat);
    EXPECT_TRUE(mRoom->getPreviews()[0]->outfit().mGloveShown);

    const struct {
        float x, y;
        Vector3 point;
    } looks[] = {
        {0.0f, 0.0f, {0.0f, -6.0f, 2.07f}},
        {float(M_PI) / 3.0f, 0.0f, {6.0f, 0.0f, 2.07f}},
        {0.0f, float(M_PI) / 3.0f, {0.0f, -6.0f, 8.07f}},
    };
    for (const auto& look : looks) {
        const Vector3 point = Editor::lookPoint(look.x, look.y);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(point[axis], look.point[axis], 1e-4f) << look.x << " " << look.y << " " << axis;
    }
}

TEST_F(CharacterEditorTest, AcceptAndCancelWithoutChangesGoBackToBrowsingWithoutAQuestion)
{
    open();
    for (const char* leave : {"Button_Cross", "Button_Circle"}) {
        SCOPED_TRACE(leave);
        press("Button_Cross");
        ASSERT_EQ(state(), kEditing);
        press("Button_Square");
        press(leave);
        EXPECT_FALSE(mScreen->dialogEntity.activateable().isActive());
        EXPECT_EQ(state(), kBrowsing);
        // The hands are empty again and every character is back; the camera zooms out.
        EXPECT_FALSE(mRoom->getPreviews()[0]->outfit().mGloveShown);
        for (const BaseballPlayerPreview* preview : mRoom->getPreviews())
            EXPECT_TRUE(preview->isVisible());
        EXPECT_NEAR(zoom(), Editor::kLeaveZoom, 1e-5f);
        EXPECT_EQ(mScreen->host.mSaveRequests, 0);
    }
}

// With the numeric lists in the store: a stepped skin tone and number make Accept and Cancel ask;
// no keeps the edit going, yes on Cancel puts every part back.
TEST_F(CharacterEditorTest, AfterAChangeAcceptAndCancelAskFirstAndCancelPutsThePartsBack)
{
    open();
    Editor& menu = mScreen->menu;
    menu.addChoiceRanges({.mHairColours = 5, .mIrisColours = 5, .mSkinTones = 5, .mGloveColours = 3, .mBatColours = 3});
    const BaseballPlayerPreview& character = *mRoom->getPreviews()[0];
    const auto value = [&character](AppearanceKind kind) { return character.appearance().getEntry(kind).mValue; };
    const int32_t skin = value(AppearanceKind::SkinTone);
    const int32_t number = value(AppearanceKind::JerseyNumber);
    const auto stepSkinAndNumber = [this] {
        for (int row = 0; row < 7; ++row)
            press("Button_Down");
        press("Button_Right");
        for (int row = 0; row < 4; ++row)
            press("Button_Down");
        press("Button_Right");
    };

    press("Button_Cross");
    ASSERT_EQ(state(), kEditing);
    stepSkinAndNumber();
    EXPECT_NE(value(AppearanceKind::SkinTone), skin);
    EXPECT_NE(value(AppearanceKind::JerseyNumber), number);
    const struct {
        const char* button;
        const char* question;
        const char* answer;
        bool editing;
    } steps[] = {
        {"Button_Cross", Editor::kSaveQuestion, "Button_Circle", true},
        {"Button_Circle", Editor::kUndoQuestion, "Button_Circle", true},
        {"Button_Circle", Editor::kUndoQuestion, "Button_Cross", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.question);
        press(step.button);
        ASSERT_TRUE(mScreen->dialogShown());
        EXPECT_EQ(mScreen->message(), step.question);
        press(step.answer);
        EXPECT_FALSE(mScreen->dialogShown());
        EXPECT_EQ(state(), step.editing ? kEditing : kBrowsing);
    }
    EXPECT_EQ(value(AppearanceKind::SkinTone), skin);
    EXPECT_EQ(value(AppearanceKind::JerseyNumber), number);

    // Accept's yes keeps the change and browses on.
    press("Button_Cross");
    stepSkinAndNumber();
    press("Button_Cross");
    ASSERT_TRUE(mScreen->dialogShown());
    press("Button_Cross");
    EXPECT_EQ(state(), kBrowsing);
    EXPECT_NE(value(AppearanceKind::SkinTone), skin);
}

TEST_F(CharacterEditorTest, BackSavesFirstThenReturnsToTheTeamScreens)
{
    open();
    press("Button_Circle");
    EXPECT_EQ(mScreen->host.mSaveRequests, 1);
    EXPECT_EQ(getMatchSetup().mFrontEndReturn, FrontEndReturn::MainMenu);
    // Deaf while the save runs.
    press("Button_Right");
    EXPECT_EQ(mCamera->getRingIndex(), 0u);
    mScreen->host.mSaveFinished.raise(true);
    EXPECT_EQ(getMatchSetup().mFrontEndReturn, kReturnToMyTeamWithMusic);
}

TEST(CharacterEditorTables, ThePositionLabelNamesAPitchersRoleTheBenchOrTheBattingPlace)
{
    Lineup lineup;
    const struct {
        LineupEntry entry;
        const char* label;
    } cases[] = {
        {lineupEntry(kPitcherPosition, 1), "SP"},
        {lineupEntry(kPitcherPosition, 2), "RP"},
        {lineupEntry(kPitcherPosition, 3), "CP"},
        {lineupEntry(3, 0), "bn"},
        {lineupEntry(3, 0, true, 0, 4), "bn"},
        {lineupEntry(3, 0, true, kPitcherPosition, 9), "9 / PH"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Editor::positionLabel(c.entry, lineup), c.label);
}

} // namespace
} // namespace Vornak::dov
