#pragma once
// The character editor as its tests drive it: the locker room of the test application's world with
// a team of pad 0's user, the editor's two layouts (the browse state's card and buttons, the edit
// state's twelve rows 40 px apart under the selection box) and the confirmation dialog beside it,
// the room's camera stepped with the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/ApplicationAccess.h"
#include "engine/scene/PNameComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/camera/LockerRoomCamera.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/customize/CharacterEditorMenu.h"
#include "game/screens/locker/LockerRoom.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/ScreenClassesTest.h"
#include "game/screens/testsupport/ScreenTestRig.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov::Testing {

// A player by trade (and role), in the line-up at a place of the batting order or not.
inline LineupEntry lineupEntry(int32_t primary, int32_t role, bool inLineup = false, int32_t position = 0, int32_t order = 0)
{
    LineupEntry entry;
    entry.mPrimaryPositionID = primary;
    entry.mSecondaryPositionID = role;
    entry.mInLineup = inLineup;
    entry.mPosition = position;
    entry.mBattingOrder = order;
    return entry;
}

inline constexpr ScreenEntityRow kLockerRoomRow{.mEntityName = LockerRoom::kEntityName, .mActiveOnAdd = true};

inline std::string editorButton(const char* name)
{
    return win("MenuTests/Button", name, "{{0,0},{0,0},{0,100},{0,40}}",
               win("DefaultWindow", "__auto_buttonimage", "{{0,0},{0,0},{0,40},{0,40}}"));
}

inline std::string editorCard()
{
    return win("Harvo/PlayerCardBack", "PlayerCardBack", "{{0,900},{0,100},{0,1200},{0,600}}",
               win("DefaultWindow", "PositionBG", kWhole.c_str(),
                   win("DefaultWindow", "PositionLabel", kWhole.c_str()) +
                       win("DefaultWindow", "JerseyLabel", kWhole.c_str())));
}

inline std::string editorTopBar()
{
    return win("DefaultWindow", "TOP_BAR", kWhole.c_str(),
               win("Harvo/PlayerBar", "PlayerBar", "{{0,0},{0,0},{0,300},{0,40}}") +
                   win("DefaultWindow", "PlayerXPControl", "{{0,300},{0,0},{0,600},{0,40}}"));
}

inline const std::string kEditorBrowseLayout = layoutFile(win(
    "DefaultWindow", "CharacterEditor", kWhole.c_str(),
    win("DefaultWindow", "Background", kWhole.c_str(),
        editorTopBar() + editorCard() + win("MenuTests/Button", "GoLeftButton", "{{0,0},{0,300},{0,40},{0,340}}") +
            win("MenuTests/Button", "GoRightButton", "{{0,800},{0,300},{0,840},{0,340}}") +
            win("DefaultWindow", "LowerBox_Container", kWhole.c_str(), editorButton("ButtonCustomize") + editorButton("ButtonBack")))));

// Row i lies 40 px below row i - 1; the selection box is laid out over the first.
inline std::string editorOptionRows()
{
    std::string rows = win("DefaultWindow", "SelectionBox", "{{0,20},{0,100},{0,320},{0,136}}",
                           win("MenuTests/Button", "ArrowLeft", "{{0,0},{0,0},{0,20},{0,36}}") +
                               win("MenuTests/Button", "ArrowRight", "{{0,280},{0,0},{0,300},{0,36}}"));
    for (uint32_t i = 0; i < CharacterEditorMenu::kOptionCount; ++i) {
        const std::string area = "{{0,20},{0," + std::to_string(100 + 40 * i) + "},{0,320},{0," +
                                 std::to_string(136 + 40 * i) + "}}";
        rows += win("DefaultWindow", CharacterEditorMenu::kOptionRows[i].mWindow, area.c_str(),
                    property("Font", CharacterEditorMenu::kUnfocusedFont) + property("Text", CharacterEditorMenu::kOptionRows[i].mWindow));
    }
    return rows;
}

inline const std::string kEditorEditLayout = layoutFile(win(
    "DefaultWindow", "CharacterEditor", kWhole.c_str(),
    win("DefaultWindow", "Background", kWhole.c_str(),
        editorTopBar() + editorCard() + win("DefaultWindow", "Options", kWhole.c_str(), editorOptionRows()) +
            win("DefaultWindow", "LowerBox_Container", kWhole.c_str(),
                editorButton("ButtonAccept") + editorButton("ButtonCancel") + editorButton("ButtonCycleGear")))));

// The editor's screen, its dialog and the room with eighteen players of pad 0's user's team.
struct EditorScreen : ScreenTestRig {
    EditorScreen() : ScreenTestRig({0, 1}) { play({&entity, &dialogEntity}); }
    ~EditorScreen() { setSharedMenuData(nullptr); }

    bool mGameLooks = (loadGameLooks({"Harvo/PlayerCardBack", "Harvo/PlayerBar"}), true);
    MenuEntity entity{CharacterEditorMenu::kEntityName,
                      {{"CharacterEditorBrowseCharacters.layout", kEditorBrowseLayout},
                       {"CharacterEditorMenu.layout", kEditorEditLayout}}};
    CharacterEditorMenu menu;
};

class CharacterEditorRig : public ScreenClassesTest {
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
            entries[2] = lineupEntry(3, 0, true, 3, 3);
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
        return layout(CharacterEditorMenu::kEditLayout)
            .getWindow((std::string(CharacterEditorMenu::kOptionPrefix) + CharacterEditorMenu::kOptionRows[row].mWindow).c_str())
            ->getProperty(value, "Font")
            .c_str();
    }
    // The state the screen is in, by name.
    std::string state() const { return mScreen->menu.getCurrentState()->getName(); }
    float zoom() const { return mCamera->getCamera().m_FOV; }

    TestMenuApplication mApplication;
    std::unique_ptr<EditorScreen> mScreen;
    LockerRoom* mRoom = nullptr;
    LockerRoomCamera* mCamera = nullptr;
};

} // namespace Vornak::dov::Testing
