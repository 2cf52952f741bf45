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
#include "game/menus/ConfirmationDialog.h"
#include "game/menus/MenuClassRegistration.h"
#include "game/menus/ScreenEntityBuilder.h"
#include "game/menus/SlotUsers.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/EgoControlLooks.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/players/PlayerClassRegistration.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/ScreenClassRegistration.h"
#include "game/screens/testsupport/ScreenClassesTest.h"
#include "game/screens/customize/CharacterEditorMenu.h"
#include "game/screens/frontend/OpenFrontEndEntry.h"
#include "game/screens/locker/LockerRoom.h"
#include "game/screens/testsupport/ScreenTestRig.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using namespace Testing;
using Vectormath::Scalar::Aos::Vector3;
using Editor = CharacterEditorMenu;

// A player by trade (and role), in the line-up at a place of the batting order or not.
LineupEntry player(int32_t primary, int32_t role, bool inLineup = false, int32_t position = 0, int32_t order = 0)
{
    LineupEntry entry;
    entry.mPrimaryPositionID = primary;
    entry.mSecondaryPositionID = role;
    entry.mInLineup = inLineup;
    entry.mPosition = position;
    entry.mBattingOrder = order;
    return entry;
}

constexpr ScreenEntityRow kLockerRoomRow{.mEntityName = LockerRoom::kEntityName, .mActiveOnAdd = true};

std::string button(const char* name)
{
    return win("MenuTests/Button", name, "{{0,0},{0,0},{0,100},{0,40}}",
               win("DefaultWindow", "__auto_buttonimage", "{{0,0},{0,0},{0,40},{0,40}}"));
}

std::string card()
{
    return win("Harvo/PlayerCardBack", "PlayerCardBack", "{{0,900},{0,100},{0,1200},{0,600}}",
               win("DefaultWindow", "PositionBG", kWhole.c_str(),
                   win("DefaultWindow", "PositionLabel", kWhole.c_str()) +
                       win("DefaultWindow", "JerseyLabel", kWhole.c_str())));
}

std::string topBar()
{
    return win("DefaultWindow", "TOP_BAR", kWhole.c_str(),
               win("Harvo/PlayerBar", "PlayerBar", "{{0,0},{0,0},{0,300},{0,40}}") +
                   win("DefaultWindow", "PlayerXPControl", "{{0,300},{0,0},{0,600},{0,40}}"));
}

const std::string kBrowseLayout = layoutFile(win(
    "DefaultWindow", "CharacterEditor", kWhole.c_str(),
    win("DefaultWindow", "Background", kWhole.c_str(),
        topBar() + card() + win("MenuTests/Button", "GoLeftButton", "{{0,0},{0,300},{0,40},{0,340}}") +
            win("MenuTests/Button", "GoRightButton", "{{0,800},{0,300},{0,840},{0,340}}") +
            win("DefaultWindow", "LowerBox_Container", kWhole.c_str(), button("ButtonCustomize") + button("ButtonBack")))));

// Row i lies 40 px below row i - 1; the selection box is laid out over the first.
std::string optionRows()
{
    std::string rows = win("DefaultWindow", "SelectionBox", "{{0,20},{0,100},{0,320},{0,136}}",
                           win("MenuTests/Button", "ArrowLeft", "{{0,0},{0,0},{0,20},{0,36}}") +
                               win("MenuTests/Button", "ArrowRight", "{{0,280},{0,0},{0,300},{0,36}}"));
    for (uint32_t i = 0; i < Editor::kOptionCount; ++i) {
        const std::string area = "{{0,20},{0," + std::to_string(100 + 40 * i) + "},{0,320},{0," +
                                 std::to_string(136 + 40 * i) + "}}";
        rows += win("DefaultWindow", Editor::kOptionRows[i].mWindow, area.c_str(),
                    property("Font", Editor::kUnfocusedFont) + property("Text", Editor::kOptionRows[i].mWindow));
    }
    return rows;
}

const std::string kEditLayout = layoutFile(win(
    "DefaultWindow", "CharacterEditor", kWhole.c_str(),
    win("DefaultWindow", "Background", kWhole.c_str(),
        topBar() + card() + win("DefaultWindow", "Options", kWhole.c_str(), optionRows()) +
            win("DefaultWindow", "LowerBox_Container", kWhole.c_str(),
                button("ButtonAccept") + button("ButtonCancel") + button("ButtonCycleGear")))));

// The editor's screen, its dialog and the room with eighteen players of pad 0's user's team.
struct EditorScreen : ScreenTestRig {
    EditorScreen() : ScreenTestRig({0, 1}) { play({&entity, &dialogEntity}); }
    ~EditorScreen() { setSharedMenuData(nullptr); }

    bool mGameLooks = (loadGameLooks({"Harvo/PlayerCardBack", "Harvo/PlayerBar"}), true);
    MenuEntity entity{Editor::kEntityName,
                      {{"CharacterEditorBrowseCharacters.layout", kBrowseLayout},
                       {"CharacterEditorMenu.layout", kEditLayout}}};
    Editor menu;
};

class CharacterEditorTest : public Testing::ScreenClassesTest {
protected:
    void SetUp() override
    {
        ScreenClassesTest::SetUp();
        if (HasFatalFailure())
            return;
        mScreen = std::make_unique<EditorScreen>();
    }
    void TearDown() override
    {
        // As the level goes: the room's logics are released, then the screen.
        EXPECT_EQ(mApplication.getGameWorld().unloadLevel(), Plinth::PE_OK);
        mScreen.reset();
        setSharedMenuData(nullptr);
        resetMatchSetup();
        ReflectionTest::TearDown();
    }

    // The team of pad 0's user: player i + 1 wears number i + 10; the second is a relief pitcher,
    // the third bats third at first base.
    void open(uint32_t players = LockerRoom::kLockerCount)
    {
        MatchTeamRef team(new MatchTeam());
        team->mSlots[0].mUser = slotUserWord(mScreen->input.userOfPad(0));
        CustomizeTeamInfoRef data(new CustomizeTeamInfo(team, 0, 7, 3));
        std::vector<LineupEntry>& entries = data->mLineup.getEntries();
        entries.assign(players, LineupEntry());
        for (uint32_t i = 0; i < players; ++i) {
            entries[i].mPlayerID = int32_t(i + 1);
            entries[i].mJerseyNumber = int32_t(i + 10);
        }
        if (players > 2) {
            entries[1].mPrimaryPositionID = kPitcherPosition;
            entries[1].mSecondaryPositionID = 2;
            entries[2] = player(3, 0, true, 3, 3);
            entries[2].mPlayerID = 3;
            entries[2].mJerseyNumber = 12;
        }
        setSharedMenuData(data);
        Gui::Testing::ErrorSink errors;
        mRoom = static_cast<LockerRoom*>(buildScreenEntity(
            kLockerRoomRow, Plinth::getClassDescriptorFor<LockerRoom>(),
            [](void* place) -> Game::SimulationLogic* { return new (place) LockerRoom(); }));
        ASSERT_NE(mRoom, nullptr);
        mCamera = Application::findLogicByEntityName<LockerRoomCamera>("LockerRoomCamera");
        ASSERT_NE(mCamera, nullptr);
        // The room makes a dialog of its own, without its layout here: the test's answers for it.
        while (Plinth::PNameComponent* named = Plinth::PNameComponent::FindFirstWithName("ConfirmationDialog")) {
            if (named->getEntity() == &mScreen->dialogEntity.entity())
                break;
            ASSERT_EQ(named->setName("RoomConfirmationDialog"), Plinth::PE_OK);
        }
        mScreen->entity.start(mScreen->menu);
        EXPECT_EQ(mScreen->entity.activateable().activate(), Plinth::PE_OK);
        frames(30);
        mScreen->host.takeSounds();
    }
    // The room's camera steps with the screen.
    void frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            mScreen->frames(1);
            mCamera->getOwner()->tickTimers(kFrame_s);
        }
    }
    void press(const char* name, uint32_t pad = 0)
    {
        mScreen->input.mDevices.pressPadButton(pad, name);
        frames(2);
        mScreen->input.mDevices.pressPadButton(pad, name, 0.0f);
        frames(40);
    }
    Gui::Layout& layout(const char* name) { return *mScreen->entity.layout(name); }
    std::string text(const char* layoutName, const char* window)
    {
        return layout(layoutName).getWindow(window)->getText();
    }
    std::string font(uint32_t row)
    {
        CEGUI::String value;
        return layout(Editor::kEditLayout)
            .getWindow((std::string(Editor::kOptionPrefix) + Editor::kOptionRows[row].mWindow).c_str())
            ->getProperty(value, "Font")
            .c_str();
    }
    const Editor::BodyPartOption* focused() const
    {
        return static_cast<const Editor::BodyPartOption*>(mScreen->menu.mEdit.mFocusedOption);
    }
    float zoom() const { return mCamera->getCamera().m_FOV; }

    Testing::TestMenuApplication mApplication;
    std::unique_ptr<EditorScreen> mScreen;
    LockerRoom* mRoom = nullptr;
    LockerRoomCamera* mCamera = nullptr;
};

TEST_F(CharacterEditorTest, TheWalkRoundTheLockersWrapsSoundsAndShowsEachCharactersCard)
{
    open();
    Editor& menu = mScreen->menu;
    ASSERT_EQ(menu.getCurrentState(), &menu.mBrowse);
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
    ASSERT_EQ(menu.getCurrentState(), &menu.mEdit);
    // The push of A, then the zoom in from the room's field of view; Body asks for the same again.
    EXPECT_EQ(mScreen->host.takeSounds(), (std::vector<int32_t>{0, 35}));
    EXPECT_NEAR(zoom(), 0.37f, 1e-5f);
    EXPECT_EQ(menu.mEdit.mEdit.getCharacter(), mRoom->getPreviews()[1]);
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
        ASSERT_EQ(focused(), &menu.mEdit.mOptions[step.row]);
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
        focused()->mWindow->getScreenArea(row);
        EXPECT_EQ(box.d_min.d_y.d_offset, row.d_min.d_y.d_offset);
        EXPECT_EQ(box.d_max.d_y.d_offset, row.d_max.d_y.d_offset);
    }
}

TEST_F(CharacterEditorTest, TheGearCyclesThroughSixModesAndTheLookAtRestIsSixUnitsAheadAtHeadHeight)
{
    open();
    Editor& menu = mScreen->menu;
    press("Button_Cross");
    ASSERT_EQ(menu.getCurrentState(), &menu.mEdit);
    const std::vector<int32_t> expected = {1, 2, 3, 4, 5, 0, 1};
    std::vector<int32_t> modes;
    for (size_t press_ = 0; press_ < expected.size(); ++press_) {
        press("Button_Square");
        modes.push_back(menu.mEdit.mGearMode);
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
    Editor& menu = mScreen->menu;
    for (const char* leave : {"Button_Cross", "Button_Circle"}) {
        SCOPED_TRACE(leave);
        press("Button_Cross");
        ASSERT_EQ(menu.getCurrentState(), &menu.mEdit);
        press("Button_Square");
        press(leave);
        EXPECT_FALSE(mScreen->dialogEntity.activateable().isActive());
        EXPECT_EQ(menu.getCurrentState(), &menu.mBrowse);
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
    menu.mChoices.addRanges({.mHairColours = 5, .mIrisColours = 5, .mSkinTones = 5, .mGloveColours = 3, .mBatColours = 3});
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
    ASSERT_EQ(menu.getCurrentState(), &menu.mEdit);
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
        EXPECT_EQ(menu.getCurrentState(), step.editing ? static_cast<StateMachineMenu::State*>(&menu.mEdit)
                                                       : static_cast<StateMachineMenu::State*>(&menu.mBrowse));
    }
    EXPECT_EQ(value(AppearanceKind::SkinTone), skin);
    EXPECT_EQ(value(AppearanceKind::JerseyNumber), number);

    // Accept's yes keeps the change and browses on.
    press("Button_Cross");
    stepSkinAndNumber();
    press("Button_Cross");
    ASSERT_TRUE(mScreen->dialogShown());
    press("Button_Cross");
    EXPECT_EQ(menu.getCurrentState(), &menu.mBrowse);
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
        {player(kPitcherPosition, 1), "SP"},
        {player(kPitcherPosition, 2), "RP"},
        {player(kPitcherPosition, 3), "CP"},
        {player(3, 0), "bn"},
        {player(3, 0, true, 0, 4), "bn"},
        {player(3, 0, true, kPitcherPosition, 9), "9 / PH"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Editor::positionLabel(c.entry, lineup), c.label);
}

} // namespace
} // namespace Vornak::dov
