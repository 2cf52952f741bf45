/*
 * Runs a screen that shows an account's trophies and statistics. Its opener calls setUp, which
 * binds the widgets, draws everything empty, then asks the save for the statistics; when they
 * arrive, a callback draws the same rows and grid again with real values. Both passes go through
 * showStatistics, which reads whatever the statistics member holds at that moment. The single
 * state object owns the widgets and lives inside the menu, so pointers to it stay good as long as
 * the menu does.
 */
#include "game/screens/locker/ProgressMenu.h"

#include <cstdio>
#include <utility>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/screens/locker/OpenProgressMenu.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/screens/shared/session/PlayerLabel.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sProgressMenuClass,
                        Plinth::PCompiledClassDescriptor<ProgressMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("ProgressMenu"));

namespace {

// Indexed by row / 3, and used as window names in the layout, so neither the order nor the
// spelling can change alone.
constexpr const char* kSeasonLengths[] = {"ShortSeason", "MediumSeason", "HardSeason"};
constexpr const char* kUserName = "ProgressMenu/Background/BGTOPBAR/UserName";
constexpr const char* kExperienceBar = "ProgressMenu/Background/BGTOPBAR/PlayerXPControl";
constexpr float kEvenRowAlpha = 0.1f;
constexpr float kOddRowAlpha = 0.4f;

} // namespace

// One buffer serves every lookup in turn. A row name of up to 63 characters plus the longest
// suffix, the 12 of "/Team/Circle", fits its 96 bytes. The label is optional, and the other
// windows may stay null, which showTrophy allows for.
void ProgressMenu::ProgressRow::setUp(Gui::Layout& layout, const char* rowWindow, uint32_t ego)
{
    char name[96];
    std::snprintf(name, sizeof name, "%s/Team/Logo", rowWindow);
    mLogo = layout.getWindow(name);
    std::snprintf(name, sizeof name, "%s/Team/Circle", rowWindow);
    mCircle = layout.getWindow(name);
    std::snprintf(name, sizeof name, "%s/Checkmark", rowWindow);
    mCheckmark = layout.getWindow(name);
    std::snprintf(name, sizeof name, "%s/Label", rowWindow);
    if (Gui::Window* label = layout.getWindow(name)) {
        char text[64];
        std::snprintf(text, sizeof text, "%s  %u+", difficultyName(ego), ego);
        label->setText(text);
    }
}

// Team 0 means the trophy has not been won. Team 5 sets the image "set:TeamLogosMicro image:5";
// going back to 0 leaves the old image in place but hides it. It can be called repeatedly, since
// visibility is set both ways each time.
void ProgressMenu::ProgressRow::showTrophy(int64_t team)
{
    if (mLogo && team != 0) {
        char image[64];
        std::snprintf(image, sizeof image, "set:TeamLogosMicro image:%lld", static_cast<long long>(team));
        mLogo->setProperty("Image", image);
    }
    for (auto [window, shown] : {std::pair{mLogo, team != 0}, {mCircle, team == 0}, {mCheckmark, team != 0}})
        if (window)
            window->setVisibility(shown);
}

// Row 5 gives season 5 / 3 = 1 and difficulty 5 % 3 = 2, so
// "ProgressMenu/Content/MediumSeason/Difficulty2"; rowEgo makes the same row 2 * 30 + 10 + 10 =
// 80. The two must split the row alike, or labels would land on the wrong windows.
void ProgressMenu::ProgressMenuState::rowWindowName(uint32_t row, char (&name)[64])
{
    std::snprintf(name, sizeof name, "ProgressMenu/Content/%s/Difficulty%u", kSeasonLengths[(row / 3) % 3], row % 3);
}

void ProgressMenu::ProgressMenuState::setUp(ProgressMenu& menu, Input::InputOwner* user)
{
    mMenu = &menu;
    // Without a layout no widget is bound, though the menu pointer is already set.
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (!layout)
        return;
    mGrid.initialise(*layout, "ProgressMenu/Content/StatsGridContainer/StatsGrid",
                     "ProgressMenu/Content/StatsGridContainer/ArrowUp",
                     "ProgressMenu/Content/StatsGridContainer/ArrowDown", mStateConnections);
    mBack.initialise(*layout, "ProgressMenu/Content/LowerBox_Container/ButtonBack", ControllerButton::B, true,
                     mStateConnections, &ProgressMenuState::onBack, this);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(menu)) {
        mBack.bindInputAction(*input, "NAVBACK", user);
        Event::ConnectionHandle scroll;
        // The handle joins the state's other connections only when the connect succeeded, so the
        // scroll binding is kept and dropped together with the widgets' own.
        if (Game::InputBinding::connect(*input, scroll, "NAV_GRID_SCOLL", Input::kInputHeld, user,
                                        &GridControl::onScrollAction, &mGrid) == Plinth::PE_OK)
            mStateConnections.add(scroll);
    }
    for (uint32_t row = 0; row < kRowCount; ++row) {
        char name[64];
        rowWindowName(row, name);
        mRows[row].setUp(*layout, name, rowEgo(row));
    }
}

// Serves the on-screen button and "NAVBACK" alike, and so ignores the event. The menu pointer is
// null until setUp has run.
void ProgressMenu::ProgressMenuState::onBack(const ButtonEvent*)
{
    if (mMenu)
        goBack(*mMenu);
}

ProgressMenu::ProgressMenu() { mCurrentState = &mState; }

ProgressMenu::~ProgressMenu() = default;

void ProgressMenu::initialise()
{
    StateMachineMenu::initialise();
    // Set again after the base class has initialised, so the screen's one state is current
    // whatever the base left there.
    mCurrentState = &mState;
    if (Gui::Layout* layout = layoutOf(*this, kLayout)) {
        for (const char* window : {kUserName, kExperienceBar})
            if (Gui::Window* shown = layout->getWindow(window))
                shown->show();
    }
}

void ProgressMenu::release()
{
    // The screen lets go of its connections and its loaded handle before it clears the statistics,
    // and the base class is released last.
    mConnections.disconnectAll();
    mStatisticsLoaded.reset();
    mStatistics.clear();
    StateMachineMenu::release();
}

void ProgressMenu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    // Up is a step of -1 and down a step of 1; other directions do nothing here.
    if (direction == NavigationDirection::Up || direction == NavigationDirection::Down)
        mState.mGrid.scrollSteps(direction == NavigationDirection::Up ? -1.0f : 1.0f);
}

// The order matters: old bindings go first, new ones follow, then the input is switched off, and
// the empty view is drawn before the load begins. The condition is handed out only on success.
Plinth::PResult ProgressMenu::setUp(Plinth::PEntity* caller, Input::InputOwner* user, ActivationCondition*& condition)
{
    mReturnEntity = caller;
    Gui::Layout* layout = layoutOf(*this, kLayout);
    if (Gui::Window* name = layout && user ? layout->getWindow(kUserName) : nullptr)
        name->setText(user->mName.getText());
    showExperienceBar(layout ? layout->getWindow(kExperienceBar) : nullptr, user);
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    // Clears what an earlier opening bound, perhaps for another user; otherwise one press could
    // act twice. It has to come before bindNavigation and the state's setUp, which add the new
    // bindings.
    if (input)
        input->getBindings().disconnectAll();
    if (const Plinth::PResult result = bindNavigation(user, InputOwnerMode::Claimed))
        return result;
    mState.setUp(*this, user);
    if (input)
        input->deactivateInput();
    // Drawing from cleared statistics wipes the trophies and grid of an earlier opening, so old
    // values do not linger while the load runs.
    mStatistics.clear();
    showStatistics();
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    if (save && database) {
        // Connected before the load starts, so that an answer arriving during the call itself is
        // not missed. With no save or database component, nothing is asked for and the empty view
        // stays.
        mStatisticsLoaded = mStatistics.getLoadedSource().connect(&ProgressMenu::onStatisticsLoaded, this);
        mStatistics.load(*database, *save, user);
    }
    mCondition.mDependency = getOwner();
    condition = &mCondition;
    return Plinth::PE_OK;
}

void ProgressMenu::onStatisticsLoaded(Input::InputOwner*) { showStatistics(); }

void ProgressMenu::showStatistics()
{
    // The nine championship statistics lie next to each other in row order, so row 8 reads the one
    // eight places after the first. This pass needs no grid and runs even if the list below is
    // missing.
    for (uint32_t row = 0; row < kRowCount; ++row)
        mState.mRows[row].showTrophy(mStatistics.value(AccountStatistics::kFirstChampionship + row));
    GridControl& grid = mState.mGrid;
    // Emptying the list first lets this run twice per opening without doubling columns or rows.
    resetMultiColumnList(grid);
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    if (!list)
        return;
    addListColumnScaled(*list, 0.5f);
    addListColumnScaled(*list, 0.5f);
    for (const AccountStatisticRow& statistic : accountStatisticRows(mStatistics)) {
        const uint32_t row = addListRow(grid);
        placeCell(*list, makePrefixedText("", statistic.mLabel), 0, row);
        placeCell(*list, makePrefixedText("", statistic.mValue.c_str()), 1, row);
        // Striping follows the index addListRow returned: row 0 is the fainter 0.1, row 1 the
        // darker 0.4, and so on in turn.
        tintRow(grid, row, CEGUI::Colour(0.0f, 0.0f, 0.0f, row % 2 == 0 ? kEvenRowAlpha : kOddRowAlpha));
    }
}

Plinth::PResult openProgressMenu(StateMachineMenu* caller, Input::InputOwner* user)
{
    // Found before the screen opens and captured by value, so setUp gets the entity to return to;
    // a null caller gives a null entity.
    Plinth::PEntity* callerEntity = caller ? entityOf(*caller) : nullptr;
    return openScreen<ProgressMenu>(caller, ProgressMenu::kEntityName,
                                    [callerEntity, user](ProgressMenu& screen, ActivationCondition*& condition) {
                                        return screen.setUp(callerEntity, user, condition);
                                    });
}

} // namespace Vornak::dov
