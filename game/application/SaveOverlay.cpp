/*
 * Shows the progress of save and load work and keeps a stack of errors, of which the last is on
 * screen and the only one polled. showSaveOverlay switches the entity on with the progress;
 * postError pushes an error and connects the pollErrors tick; an answered error leaves through
 * removeShownError, which brings back the one beneath. Progress and errors end separately:
 * progressFinished and removeShownError each call dismiss only when the other side has nothing
 * left to show. initialise has to run first, since it finds the windows and binds the prompts to
 * their pad buttons.
 */
#include "game/application/SaveOverlay.h"

#include <algorithm>
#include <iterator>

#include <CEGUI/Window.h>

#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/application/DatabaseSaves.h"
#include "game/application/SaveDataLoads.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/shared/session/ControllerDisconnectedOverlay.h"

namespace Vornak::dov {

// The error list owns heap storage, so the overlay is never copied from a default image.
PLINTH_CLASS_DESCRIPTOR(sSaveOverlayClass,
                        Plinth::PCompiledClassDescriptor<SaveOverlay, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("SaveOverlay"));

namespace {

constexpr const char* kProgressContent = "SaveInProgress/ProgressContent";
constexpr const char* kProgressMessage = "SaveInProgress/ProgressContent/ProgressMessage";
constexpr const char* kChasingArrowsWindow = "SaveInProgress/ProgressContent/ChasingArrows";
constexpr const char* kChasingArrowsAnimation = "FlipBookChasingArrows";
constexpr const char* kUserName = "SaveInProgress/ErrorContent/FencedBox/Username";
constexpr const char* kErrorContent = "SaveInProgress/ErrorContent";
constexpr const char* kErrorMessage = "SaveInProgress/ErrorContent/FencedBox/ErrorMessage";

// The error content's prompts: the pad button each answers to, its glyph and its window.
struct PromptRow {
    // A pointer to member lets the static table name a button without an overlay at hand;
    // initialise applies it to its own object.
    SaveOverlay::PolledButton SaveOverlay::*mButton;
    int32_t mPadButton;
    ControllerButton mGlyph;
    const char* mWindow;
};

// Asks for the window's own flag, which stays set even while a parent is hidden.
// PolledButton::pressed asks for the effective visibility instead, which takes the parents into
// account.
bool isShown(const Gui::Window* window)
{
    return window && window->getWindow() && window->getWindow()->isVisible();
}

} // namespace

// Detects a press per device: a button seen up arms the device, and a button seen down fires only
// if armed, then disarms it. A button still held from play when the prompt first appears reads
// down, up, down and gives true on the third reading only, so it cannot answer an error by
// accident.
bool SaveOverlay::PolledButton::pressed()
{
    const Gui::Window* window = mButton.mWindow;
    if (!window || !window->getWindow() || !window->getWindow()->isEffectiveVisible())
        return false;
    MenuHost& host = getMenuHost();
    for (uint32_t device = 0; device < kDeviceCount; ++device) {
        if (!host.isPadButtonDown(mPadButton, device)) {
            mArmed[device] = true;
        } else if (mArmed[device]) {
            mArmed[device] = false;
            // The devices after this one are not read in this call. Their marks stay as they are,
            // so a press made there at the same moment counts at the next poll if it is still
            // held.
            return true;
        }
    }
    return false;
}

void SaveOverlay::SorrySluggerError::showContent(SaveOverlay& overlay, const char* message, bool continueWithoutSaving)
{
    overlay.takeInputLayer();
    // With the progress hidden, isProgressShown turns false, so the overlay can close once this
    // error is answered, unless new work has shown the progress again by then.
    Gui::setVisible(overlay.mProgressContent, false);
    Gui::setVisible(overlay.mErrorContent, true);
    if (overlay.mLayout)
        overlay.mLayout->moveToFront();
    if (overlay.mErrorMessage)
        overlay.mErrorMessage->setText(message);
    // The errors share one content, so all four prompts are set each time; otherwise a prompt left
    // on by the error shown before would stay visible and could be pressed.
    Gui::setVisible(overlay.mRetryButton.mButton.mWindow, true);
    Gui::setVisible(overlay.mContinueWithoutSavingButton.mButton.mWindow, continueWithoutSaving);
    Gui::setVisible(overlay.mPlayWithoutMeButton.mButton.mWindow, false);
    Gui::setVisible(overlay.mRecreateButton.mButton.mWindow, false);
}

void SaveOverlay::SorrySluggerError::hide(SaveOverlay& overlay) { Gui::setVisible(overlay.mErrorContent, false); }

void SaveOverlay::LoadError::show(SaveOverlay& overlay)
{
    // Code 1 picks the text about free space; any other code gets the general one. Neither offers
    // to go on without saving.
    showContent(overlay, getCode() == kNoSpaceCode ? kNoSpaceText : kLoadFailedText, false);
}

bool SaveOverlay::LoadError::poll(SaveOverlay& overlay)
{
    if (!overlay.mRetryButton.pressed())
        return false;
    // Only queues the tag. The load starts at a later SaveDataLoads::pump, which shows the overlay
    // again if answering this error has closed it.
    mLoads.request(mTag);
    return true;
}

void SaveOverlay::UpdateError::show(SaveOverlay& overlay) { showContent(overlay, kUpdateFailedText, true); }

bool SaveOverlay::UpdateError::poll(SaveOverlay& overlay)
{
    // Retry is read first, so it wins when both prompts are pressed within the same poll.
    if (overlay.mRetryButton.pressed()) {
        // A refused request keeps the overlay's progress shown; the error is answered either way.
        mSaves.requestDatabaseSave(mDatabase);
        return true;
    }
    if (overlay.mContinueWithoutSavingButton.pressed()) {
        mSaves.continueWithoutSaving();
        return true;
    }
    return false;
}

void SaveOverlay::LogOutUpdateError::show(SaveOverlay& overlay)
{
    // This error leaves the overlay's own error content off: the controller overlay does the
    // asking.
    Gui::setVisible(overlay.mProgressContent, false);
    if (overlay.mControllerOverlay && mUser)
        overlay.mControllerOverlay->showForUser(*mUser);
}

void SaveOverlay::LogOutUpdateError::hide(SaveOverlay& overlay)
{
    // Its input layer goes with the user it waited for.
    if (overlay.mControllerOverlay && mUser)
        overlay.mControllerOverlay->removeUser(*mUser);
}

bool SaveOverlay::LogOutUpdateError::poll(SaveOverlay&)
{
    // No prompt is read here; the user no longer being inactive is itself the answer.
    if (mUser && mUser->isInactive())
        return false;
    mSaves.requestDatabaseSave(mDatabase);
    return true;
}

void SaveOverlay::initialise()
{
    // Two rows answer to pad button 13. They don't clash because pressed ignores a prompt that is
    // not visible, and showContent keeps the Play Without Me window hidden.
    static constexpr PromptRow kPrompts[] = {
        {&SaveOverlay::mRetryButton, 12, ControllerButton::A,
         "SaveInProgress/ErrorContent/LowerBox_Container/ButtonRetry"},
        {&SaveOverlay::mPlayWithoutMeButton, 13, ControllerButton::B,
         "SaveInProgress/ErrorContent/LowerBox_Container/ButtonPlayWithoutMe"},
        {&SaveOverlay::mContinueWithoutSavingButton, 13, ControllerButton::B,
         "SaveInProgress/ErrorContent/LowerBox_Container/ButtonContinueWithoutSaving"},
        {&SaveOverlay::mRecreateButton, 14, ControllerButton::Y,
         "SaveInProgress/ErrorContent/LowerBox_Container/ButtonRecreate"},
    };
    mErrors.clear();
    // Looked up before the return for a missing layout, because dismiss and showSaveOverlay use it
    // with or without one.
    mControllerOverlay =
        Application::findLogicByEntityName<ControllerDisconnectedOverlay>(ControllerDisconnectedOverlay::kEntityName);
    mLayout = layoutOf(*this, kLayoutName);
    if (!mLayout)
        return;
    mLayout->setAlwaysOnTop(true);
    mProgressContent = mLayout->getWindow(kProgressContent);
    mProgressMessage = mLayout->getWindow(kProgressMessage);
    Gui::Window* arrows = mLayout->getWindow(kChasingArrowsWindow);
    mChasingArrows = arrows ? arrows->getAnimation(kChasingArrowsAnimation) : nullptr;
    mUserName = mLayout->getWindow(kUserName);
    mErrorContent = mLayout->getWindow(kErrorContent);
    mErrorMessage = mLayout->getWindow(kErrorMessage);
    // Display only: the clicks' subscriptions go with this manager.
    Event::ConnectionManager displayOnly;
    for (const PromptRow& row : kPrompts) {
        PolledButton& prompt = this->*row.mButton;
        std::fill(std::begin(prompt.mArmed), std::end(prompt.mArmed), false);
        prompt.mPadButton = row.mPadButton;
        prompt.mButton.initialise(*mLayout, row.mWindow, row.mGlyph, true, displayOnly);
    }
    Gui::setVisible(mUserName, false);
}

void SaveOverlay::release() { releaseInputLayer(mInputLayer); }

void SaveOverlay::activate()
{
    if (mLayout) {
        mLayout->show();
        mLayout->setAlwaysOnTop(true);
    }
    if (mChasingArrows) {
        mChasingArrows->setDuration(kChasingArrowsSeconds);
        mChasingArrows->start();
    }
}

void SaveOverlay::deactivate()
{
    if (mChasingArrows)
        mChasingArrows->stop();
    if (mLayout)
        mLayout->hide();
}

// postError, showContent and showSaveOverlay can all come here for the same failure. They share
// the one handle, which dismiss or release gives back.
void SaveOverlay::takeInputLayer() { holdInputLayer(mInputLayer, entityOf(*this), kInputLayerKind); }

Input::InputOwner* SaveOverlay::saveUser() const
{
    // The save database is the account's: the first local user's.
    Input::InputOwnerList::Users users;
    getMenuHost().getLocalUsers(users);
    return users.getCount() ? users[0] : nullptr;
}

void SaveOverlay::postError(std::unique_ptr<SaveError> error)
{
    if (!error)
        return;
    // An error nobody sees could never be answered.
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->activate();
    takeInputLayer();
    if (Game::SimulationComponent* component = getOwner()) {
        // Disconnected first so that a second error does not add a second tick, which would poll
        // the errors twice as often.
        component->disconnectTick(&SaveOverlay::pollErrors, this);
        component->connectRepeating(0.0f, &SaveOverlay::pollErrors, this, false);
    }
    // Hidden before the push, while back() is still the earlier error, and before the new one
    // shows: both may use the same content, and hiding last would blank the new error.
    if (!mErrors.empty())
        mErrors.back()->hide(*this);
    mErrors.push_back(std::move(error));
    mErrors.back()->show(*this);
}

void SaveOverlay::postLoadError(uint32_t code, Application::SaveDataLoads& loads, uint32_t tag)
{
    postError(std::make_unique<LoadError>(loads, tag, code, saveUser()));
}

void SaveOverlay::postUpdateError(uint32_t status, Application::DatabaseSaves& saves,
                                  const Game::DbDescriptor& database)
{
    // The number 1 means different things by route: from postUpdateError it is a signed-out user,
    // while a load error with code 1 reports missing space.
    if (status == kLoggedOutStatus)
        postError(std::make_unique<LogOutUpdateError>(saves, database, saveUser()));
    else
        postError(std::make_unique<UpdateError>(saves, database, status, saveUser()));
}

void SaveOverlay::pollErrors(float)
{
    if (!mErrors.empty() && mErrors.back()->poll(*this))
        removeShownError();
}

void SaveOverlay::removeShownError()
{
    // Moved out so that the error outlives its place in the list, as hide still needs it. With A
    // posted and then B, answering B hides B and shows A again, and the tick stays connected for
    // A.
    const std::unique_ptr<SaveError> answered = std::move(mErrors.back());
    mErrors.pop_back();
    answered->hide(*this);
    if (!mErrors.empty()) {
        mErrors.back()->show(*this);
        return;
    }
    if (Game::SimulationComponent* component = getOwner())
        component->disconnectTick(&SaveOverlay::pollErrors, this);
    // The answer may have started new work that shows its progress; closing is then left to
    // progressFinished.
    if (!isProgressShown())
        dismiss();
}

bool SaveOverlay::isProgressShown() const { return isShown(mProgressContent); }

void SaveOverlay::setProgressMessage(bool loading)
{
    if (mProgressMessage)
        mProgressMessage->setText(loading ? kLoadText : kSaveText);
    Gui::setVisible(mProgressContent, true);
    Gui::setVisible(mErrorContent, false);
}

void SaveOverlay::progressFinished()
{
    Gui::setVisible(mProgressContent, false);
    if (mErrors.empty())
        dismiss();
}

void SaveOverlay::dismiss()
{
    releaseInputLayer(mInputLayer);
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
    // Counterpart of resumeWatching(false) in showSaveOverlay; without it the controllers would
    // stay unwatched after the overlay has closed.
    if (mControllerOverlay)
        mControllerOverlay->resumeWatching(true);
}

void showSaveOverlay(SaveOverlay& overlay, int32_t mode)
{
    if (ControllerDisconnectedOverlay* controllers = overlay.getControllerOverlay())
        controllers->resumeWatching(false);
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(overlay))
        activateable->activate();
    overlay.setProgressMessage(mode != SaveOverlay::kSaveMode);
    // A save takes no layer of its own, so play can go on beneath it, but a layer already held for
    // an error stays until dismiss.
    if (mode != SaveOverlay::kSaveMode)
        overlay.takeInputLayer();
}

} // namespace Vornak::dov
