/*
 * Carries the set-up and the input steps that a staff screen builds on. beginSetUp stores the team
 * and user and rebinds the input, which gives getStaff, requestTeamStaff and bindGridScroll the
 * state they read; finishSetUp then hands out the wait condition, and release drops the
 * connections and the team. Moves arrive at onInputAction and go on to the current state, and the
 * static helpers turn such moves into grid or tab steps.
 */
#include "game/screens/advancement/TeamAdvancementStaffMenu.h"

#include <CEGUI/Window.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Window.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sTeamAdvancementStaffMenuClass,
                        Plinth::PCompiledClassDescriptor<TeamAdvancementStaffMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorAbstract>(
                            "TeamAdvancementStaffMenu"));

void TeamAdvancementStaffMenu::release()
{
    mConnections.disconnectAll();
    mStaffReady = {};
    mTeam = CustomizeTeamInfoRef();
    StateMachineMenu::release();
}

void TeamAdvancementStaffMenu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    // No state, or one that is not a StaffMenuState, fails the cast and the move is dropped.
    if (auto* state = dynamic_cast<StaffMenuState*>(getCurrentState()))
        state->onNavigate(direction);
}

StaffSystem* TeamAdvancementStaffMenu::getStaff() const { return mTeam ? &mTeam->mStaff.getStaff() : nullptr; }

uint32_t TeamAdvancementStaffMenu::getLevel() const { return CustomizeTeamInfo::experienceLevel(); }

uint32_t TeamAdvancementStaffMenu::getSeed() const { return CustomizeTeamInfo::experienceSeed(); }

Plinth::PResult TeamAdvancementStaffMenu::beginSetUp(CustomizeTeamInfo& team, Plinth::PEntity* returnEntity,
                                                     Input::InputOwner* user)
{
    mReturnEntity = returnEntity;
    mTeam = CustomizeTeamInfoRef(&team);
    mUser = user;
    // Clearing comes before bindNavigation, so a repeated set-up starts without the previous
    // connections and nothing bound below is dropped.
    mConnections.disconnectAll();
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (input)
        input->getBindings().disconnectAll();
    if (const Plinth::PResult result = bindNavigation(user, InputOwnerMode::Claimed))
        return result;
    if (!getOwner())
        return Plinth::PE_NOT_FOUND;
    if (input)
        input->deactivateInput();
    return Plinth::PE_OK;
}

void TeamAdvancementStaffMenu::requestTeamStaff()
{
    if (Game::DbComponent* database = componentOf<Game::DbComponent>(*this); database && mTeam)
        mStaffReady = mTeam->requestStaff(*database, &TeamAdvancementStaffMenu::onStaffReady, this);
}

Plinth::PResult TeamAdvancementStaffMenu::finishSetUp(ActivationCondition*& condition)
{
    mCondition.mDependency = getOwner();
    // The caller gets a pointer to a member, valid only while this menu lives.
    condition = &mCondition;
    return Plinth::PE_OK;
}

void TeamAdvancementStaffMenu::bindGridScroll(Event::ConnectionManager& connections, TeamAdvancementGridBase& grid)
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    Event::ConnectionHandle scroll;
    // Binds a raw pointer to the grid's control, so the grid must outlive the connection; a failed
    // connect adds nothing.
    if (input && Game::InputBinding::connect(*input, scroll, "NAV_GRID_SCOLL", Input::kInputHeld, mUser,
                                             &GridControl::onScrollAction, &grid.mControl) == Plinth::PE_OK)
        connections.add(scroll);
}

void TeamAdvancementStaffMenu::setEnabled(ButtonControl& button, bool enabled)
{
    if (button.mWindow && button.mWindow->getWindow())
        button.mWindow->getWindow()->setEnabled(enabled);
}

uint32_t TeamAdvancementStaffMenu::selectedModifierIndex(const TeamAdvancementGridBase& grid)
{
    const GridCellInfo* cell = grid.cellData(grid.mSelectedRow, grid.mSelectedColumn);
    // mData is untyped, so the kind is checked before it is read as a uint32_t.
    if (cell && cell->mKind == GridCellKind::StaffModifier && cell->mData)
        return *static_cast<const uint32_t*>(cell->mData);
    return 0;
}

bool TeamAdvancementStaffMenu::isGridMove(NavigationDirection direction)
{
    // Needs the enumerators from Up to Right to stay contiguous. gridDirection passes their
    // numbers on unchanged, so both enums must agree.
    return direction >= NavigationDirection::Up && direction <= NavigationDirection::Right;
}

GridDirection TeamAdvancementStaffMenu::gridDirection(NavigationDirection direction)
{
    return GridDirection(uint32_t(direction));
}

void TeamAdvancementStaffMenu::stepTab(TabSelection& tabs, bool previous)
{
    if (tabs.mTabCount == 0)
        return;
    const uint32_t old = tabs.mSelectedIndex;
    // Adding mTabCount before taking 1 away keeps the unsigned value from dropping below zero:
    // with 5 tabs, previous from 0 gives (0 + 5 - 1) % 5 = 4.
    const uint32_t next = previous ? (old + tabs.mTabCount - 1) % tabs.mTabCount : (old + 1) % tabs.mTabCount;
    tabs.select(next);
    const TabSelection::TabSelectionChanged changed{next >= old ? 1u : 0u, next};
    tabs.mChanged.raise(&changed);
}

} // namespace Vornak::dov
