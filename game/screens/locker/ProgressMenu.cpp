#include "game/screens/locker/ProgressMenu.h"

#include <cstdio>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/Actor.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/MenuEntity.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sProgressMenuClass,
                        Plinth::PCompiledClassDescriptor<ProgressMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("ProgressMenu"));

namespace {

constexpr const char* kSeasonLengths[] = {"ShortSeason", "MediumSeason", "HardSeason"};
constexpr const char* kUserName = "ProgressMenu/Background/BGTOPBAR/UserName";
constexpr const char* kExperienceBar = "ProgressMenu/Background/BGTOPBAR/PlayerXPControl";

} // namespace

void ProgressMenu::ProgressRow::setUp(Gui::Layout& layout, const char* rowWindow)
{
    char name[96];
    std::snprintf(name, sizeof name, "%s/Team/Logo", rowWindow);
    mLogo = layout.getWindow(name);
    std::snprintf(name, sizeof name, "%s/Team/Circle", rowWindow);
    mCircle = layout.getWindow(name);
    std::snprintf(name, sizeof name, "%s/Checkmark", rowWindow);
    mCheckmark = layout.getWindow(name);
}

void ProgressMenu::ProgressMenuState::rowWindowName(uint32_t row, char (&name)[64])
{
    std::snprintf(name, sizeof name, "ProgressMenu/Content/%s/Difficulty%u", kSeasonLengths[(row / 3) % 3], row % 3);
}

void ProgressMenu::ProgressMenuState::setUp(ProgressMenu& menu, Game::Actor* user)
{
    mMenu = &menu;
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
        if (Game::InputBinding::connect(*input, scroll, "NAV_GRID_SCOLL", Input::kInputHeld, user,
                                        &GridControl::onScrollAction, &mGrid) == Plinth::PE_OK)
            mStateConnections.add(scroll);
    }
    for (uint32_t row = 0; row < kRowCount; ++row) {
        char name[64];
        rowWindowName(row, name);
        mRows[row].setUp(*layout, name);
    }
}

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
    mCurrentState = &mState;
    if (Gui::Layout* layout = layoutOf(*this, kLayout)) {
        for (const char* window : {kUserName, kExperienceBar})
            if (Gui::Window* shown = layout->getWindow(window))
                shown->show();
    }
}

void ProgressMenu::release()
{
    mConnections.disconnectAll();
    mRecord.reset();
    StateMachineMenu::release();
}

void ProgressMenu::onInputAction(NavigationDirection direction, Game::Actor*)
{
    if (direction == NavigationDirection::Up || direction == NavigationDirection::Down)
        mState.mGrid.scrollSteps(direction == NavigationDirection::Up ? -1.0f : 1.0f);
}

Plinth::PResult ProgressMenu::setUp(Plinth::PEntity* caller, Game::Actor* user, ActivationCondition*& condition)
{
    mReturnEntity = caller;
    Gui::Layout* layout = layoutOf(*this, kLayout);
    if (Gui::Window* name = layout && user ? layout->getWindow(kUserName) : nullptr)
        name->setText(user->mName.getText());
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (input)
        input->getBindings().disconnectAll();
    if (const Plinth::PResult result = bindNavigation(user, InputOwnerMode::Claimed))
        return result;
    mState.setUp(*this, user);
    if (input)
        input->deactivateInput();
    mCondition.mDependency = getOwner();
    condition = &mCondition;
    return Plinth::PE_OK;
}

Plinth::PResult openProgressMenu(StateMachineMenu* caller, Game::Actor* user)
{
    Plinth::PEntity* callerEntity = caller ? entityOf(*caller) : nullptr;
    return openScreen<ProgressMenu>(caller, ProgressMenu::kEntityName,
                                    [callerEntity, user](ProgressMenu& screen, ActivationCondition*& condition) {
                                        return screen.setUp(callerEntity, user, condition);
                                    });
}

} // namespace Vornak::dov
