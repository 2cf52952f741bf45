/*
 * Drives a dialog through Idle, Opening, Open, Closing and back to Idle. setUp wires the prompts,
 * openFor starts the opening story and onOpened marks its end; accept and cancel go through close,
 * which raises the outcome while the closing story plays, and finishClose then returns to Idle.
 * mPhase decides whether a press counts, and mCallerInput holds the caller's suspended input until
 * the close has ended.
 */
#include "game/menus/dialogs/DialogOverlay.h"


#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/gui/Layout.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

// Abstract: the class leaves pure virtuals to the concrete dialogs.
PLINTH_CLASS_DESCRIPTOR(sDialogOverlayClass,
                        Plinth::PCompiledClassDescriptor<DialogOverlay, NavigateableMenu,
                                                         Plinth::PClassDescriptorAbstract>("DialogOverlay"));

void DialogOverlay::initialise()
{
    connectInputHandlers();
    // Without it the dialog still opens and closes; nobody hears the outcome.
    mResultSource.reset(new Event::ImmediateSource<Input::InputOwner*>);
}

void DialogOverlay::release() { mResultSource.reset(); }

void DialogOverlay::setUp(const char* openStory, const char* cancelStory, const char* acceptStory,
                          const char* cancelButtonWindow, const char* acceptButtonWindow, bool cancelIgnoresHeldKeys)
{
    mOpenStory = openStory;
    mCancelStory = cancelStory;
    mAcceptStory = acceptStory;
    // Drops the connections of an earlier setUp and also those a concrete dialog has put there
    // through getButtonConnections, so a dialog adds its own after this call.
    mButtonConnections.disconnectAll();
    Gui::Layout* layout = getDialogLayout();
    if (!layout)
        return;
    mAcceptButton.initialise(*layout, acceptButtonWindow, ControllerButton::A, true, mButtonConnections,
                             &DialogOverlay::accept, this);
    mCancelButton.initialise(*layout, cancelButtonWindow, ControllerButton::B, true, mButtonConnections,
                             &DialogOverlay::cancel, this, cancelIgnoresHeldKeys);
}

void DialogOverlay::openFor(Input::InputOwner* owner, const Plinth::PEntity* callerEntity)
{
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->activate();
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        // A binding that fails leaves that prompt to the pointer.
        input->releaseInput();
        mAcceptButton.bindInputAction(*input, "NAVPROC", owner);
        mCancelButton.bindInputAction(*input, "NAVBACK", owner);
    }
    mPhase = Phase::Opening;
    mStoryConnection = playStoryThen<DialogOverlay, &DialogOverlay::onOpened>(mOpenStory, getDialogLayout());
    if (Game::InputComponent* callerInput = suspendInputOf(callerEntity))
        mCallerInput = callerInput;
    mOwningUser = owner;
}

void DialogOverlay::holdInputUntilOpened()
{
    // Needed after openFor, which binds the prompts without switching the input off.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->deactivateInput();
}

void DialogOverlay::onOpened()
{
    mPhase = Phase::Open;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->activateInput();
}

void DialogOverlay::accept(const ButtonEvent* event)
{
    if (mPhase != Phase::Opening && mPhase != Phase::Open)
        return;
    // A press without an event or a user is credited to the owner. The outcome goes out inside
    // close, before onAccept.
    close(mAcceptStory, event && event->mUser ? event->mUser : mOwningUser);
    onAccept(event);
}

void DialogOverlay::cancel(const ButtonEvent* event)
{
    if (mPhase != Phase::Opening && mPhase != Phase::Open)
        return;
    close(mCancelStory, nullptr);
    onCancel(event);
}

void DialogOverlay::close(const char* story, Input::InputOwner* outcome)
{
    // Set before the outcome is raised: a handler that calls accept or cancel again finds Closing
    // and is turned away.
    mPhase = Phase::Closing;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->releaseInput();
    mStoryConnection = playStoryThen<DialogOverlay, &DialogOverlay::finishClose>(story, getDialogLayout());
    if (mResultSource)
        mResultSource->raise(outcome);
}

void DialogOverlay::onLocalUserRemoved(Input::InputOwner* user)
{
    if (user && user == mOwningUser)
        cancel(nullptr);
}

void DialogOverlay::finishClose()
{
    mStoryConnection.reset();
    mPhase = Phase::Idle;
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
    if (mCallerInput) {
        mCallerInput->activateInput();
        mCallerInput = nullptr;
    }
    // The state is cleared before onClosed, which may then open the dialog again. It finds Idle
    // and a null owner, so anything it needs of the owner must be kept earlier.
    mOwningUser = nullptr;
    onClosed();
}

} // namespace Vornak::dov
