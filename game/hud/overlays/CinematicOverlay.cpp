/*
 * Ties an overlay's visibility and input to cinematics of one kind. Cinematic events switch the
 * activateable component on and off, and a derived overlay calls openForSkip from its own
 * activation to accept one skip. Button presses and clicks on the root window both end in skip,
 * which posts the event to the match and turns the input off again. Two free helpers find the
 * match's players and bind a button for several of them.
 */
#include "game/hud/overlays/CinematicOverlay.h"

#include <CEGUI/InputEvent.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/screens/shared/session/MatchParticipants.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {

// Described as abstract because the class serves only as a base: the concrete overlays name it as
// parent in their own descriptors.
PLINTH_CLASS_DESCRIPTOR(sCinematicOverlayClass,
                        Plinth::PCompiledClassDescriptor<CinematicOverlay, UISimulationLogic,
                                                         Plinth::PClassDescriptorAbstract>("CinematicOverlay"));

// Slots whose user is not found are dropped, so the list can be shorter than the slots, or empty.
std::vector<Input::InputOwner*> matchInputOwners()
{
    std::vector<const UserSlot*> slots;
    collectFromTwoSlots(getMatchSetup(), slots);
    std::vector<Input::InputOwner*> owners;
    for (const UserSlot* slot : slots)
        if (Input::InputOwner* user = findSlotUser(slot->mUser))
            owners.push_back(user);
    return owners;
}

void bindButtonForUsers(ButtonControl& button, Game::InputComponent& input, const char* action,
                        const std::vector<Input::InputOwner*>& users)
{
    // Must run before the loop, since it replaces the button's earlier bindings and would
    // otherwise remove the added ones. For three users it binds the first, and the loop connects
    // the second and third.
    button.bindInputAction(input, action, users.empty() ? nullptr : users[0]);
    for (size_t user = 1; user < users.size(); ++user) {
        Event::ConnectionHandle binding;
        Game::InputBinding::connect(input, binding, action, Input::kInputPressed, users[user],
                                    &ButtonControl::onInputAction, &button);
    }
}

// The click subscription goes into the caller's connection manager, while the two cinematic
// subscriptions stay in this object's handles. A release therefore has to call releaseCinematics
// and also disconnect the manager. A null layout or a missing root window only leaves out the
// click.
void CinematicOverlay::connectCinematics(Gui::Layout* layout, const char* rootName,
                                         Event::ConnectionManager& connections)
{
    if (Gui::Window* root = layout ? layout->getWindow(rootName) : nullptr)
        connections.add(Gui::subscribeEvent(*root, "MouseClick", &CinematicOverlay::onClicked, this));
    if (GameStateRoot* root = getGameStateRoot()) {
        mCinematicStarting = root->getComponent().subscribe(&CinematicOverlay::onCinematicStarting, this);
        mCinematicEnding = root->getComponent().subscribe(&CinematicOverlay::onCinematicEnding, this);
    }
}

void CinematicOverlay::releaseCinematics()
{
    mCinematicStarting.reset();
    mCinematicEnding.reset();
}

// Call at each activation: without the reset, one skip would make skip return early in all later
// showings.
void CinematicOverlay::openForSkip()
{
    mSkipped = false;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->activateInput();
}

// An overlay of kind 2 switches on for a start of kind 2. A start of another kind switches it off,
// but only if it is active.
void CinematicOverlay::onCinematicStarting(CinematicStarting event)
{
    Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this);
    if (!activateable)
        return;
    // Another cinematic cuts this one short without its end (the game-over shot after a new
    // batter's): the overlay goes with it.
    if (event.kind == mCinematicKind)
        activateable->activate();
    else if (activateable->isActive())
        activateable->deactivate();
}

void CinematicOverlay::onCinematicEnding(CinematicEnding event)
{
    // Ends of other kinds are ignored, so a late end of an earlier cinematic cannot close this
    // overlay.
    if (event.kind != mCinematicKind)
        return;
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
}

void CinematicOverlay::onClicked(const CEGUI::EventArgs* args)
{
    // The cast relies on "MouseClick" being an event for which CEGUI passes MouseEventArgs, so
    // this handler must not be subscribed to events with other arguments.
    if (static_cast<const CEGUI::MouseEventArgs*>(args)->button != CEGUI::LeftButton)
        return;
    // Lives only for this call, so whatever receives the pointer must not keep it.
    const ButtonEvent pressed{getClickUser(), 0};
    skip(&pressed);
}

void CinematicOverlay::skip(const ButtonEvent*)
{
    if (mSkipped)
        return;
    // Set before the post, so a further press or click, even one arriving during the post, returns
    // above and the match gets one CinematicSkipped per showing.
    mSkipped = true;
    if (GameStateRoot* root = getGameStateRoot())
        root->post(CinematicSkipped());
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->deactivateInput();
}

} // namespace Vornak::dov
