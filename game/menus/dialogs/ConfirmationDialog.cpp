/*
 * Takes a question from present to finishClose: present switches the entity on, binds the prompts
 * and plays the open story, and onOpened lets the dialog's input through. The prompts, the owner's
 * removal and the last countdown tick meet in close, which stores the answer and plays a closing
 * story. finishClose undoes what present did to the input layer, the entity and the caller's
 * input, then raises the stored answer. The windows are looked up in initialise and may be null,
 * so the steps that use them check first.
 */
#include "game/menus/dialogs/ConfirmationDialog.h"

#include <cstdio>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

// The answer source and the connections are the object's own: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sConfirmationDialogClass,
                        Plinth::PCompiledClassDescriptor<ConfirmationDialog, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "ConfirmationDialog"));

namespace {

constexpr const char* kOpenStory = "ConfirmationDialog_Open";
constexpr const char* kOkStory = "ConfirmationDialog_Ok";
constexpr const char* kCancelStory = "ConfirmationDialog_Cancel";
constexpr const char* kTinyFont = "DadizIzero_TinyPlain";
constexpr const char* kSmallFont = "DadizIzero_SmallPlain";

} // namespace

Gui::Layout* ConfirmationDialog::dialogLayout() const { return layoutOf(*this, kLayoutName); }

void ConfirmationDialog::initialise()
{
    // Without it the dialog still opens and closes; nobody hears the answer.
    mResultSource.reset(new Event::ImmediateSource<bool>);
    Gui::Layout* layout = dialogLayout();
    // Without a layout the prompts are not set up and the window pointers stay null; present and
    // the countdown allow for that.
    if (!layout)
        return;
    mDialogBox = layout->getWindow(kDialogBoxWindow);
    mMessageLabel = layout->getWindow(kMessageWindow);
    mStringWidthHelper = layout->getWindow(kStringWidthHelperWindow);
    mEnteredString = layout->getWindow(kEnteredStringWindow);
    mTimeoutLabel = layout->getWindow(kTimeoutWindow);
    // Both prompts put their connections into mButtonConnections, so close can silence them and
    // present can wake them together.
    mAcceptButton.initialise(*layout, kAcceptWindow, ControllerButton::A, true, mButtonConnections,
                             &ConfirmationDialog::accept, this);
    mCancelButton.initialise(*layout, kCancelWindow, ControllerButton::B, true, mButtonConnections,
                             &ConfirmationDialog::cancel, this);
}

void ConfirmationDialog::release()
{
    // Handed back here too, for a dialog released while its question is still open.
    releaseInputLayer(mInputLayer);
    mResultConnections.disconnectAll();
    mResultSource.reset();
}

void ConfirmationDialog::deactivate()
{
    if (mOwnerRemovedConnection)
        mOwnerRemovedConnection->suspend();
    stopCountdown();
}

void ConfirmationDialog::present(const char* message, Input::InputOwner* owner, const Plinth::PEntity* callerEntity,
                                 bool notice, bool tinyFont, bool showEnteredString, const char* enteredString,
                                 float enteredStringWidth)
{
    // Also those an earlier answer suspended.
    mButtonConnections.resumeAll(false);
    // A countdown still running from an earlier timed question would answer this one; showTimed
    // starts its own after present.
    stopCountdown();
    mOwningUser = owner;
    Gui::setVisible(mTimeoutLabel, false);
    Gui::Layout* layout = dialogLayout();
    if (layout) {
        layout->setAlwaysOnTop(true);
        layout->moveToFront();
    }
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->activate();
    holdInputLayer(mInputLayer, entityOf(*this), kInputLayerKind);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        // A binding that fails leaves that prompt to the pointer.
        input->releaseInput();
        // A notice leaves "NAVBACK" unbound and hides the cancel window, yet its owner's leaving
        // still answers false through cancel.
        if (!notice)
            mCancelButton.bindInputAction(*input, "NAVBACK", owner);
        mAcceptButton.bindInputAction(*input, "NAVPROC", owner);
        input->deactivateInput();
    }
    if (mDialogBox)
        mDialogBox->setProperty("BackgroundColours", notice ? kNoticeColours : kQuestionColours);
    Gui::setVisible(mCancelButton.mWindow, !notice);
    if (mMessageLabel) {
        mMessageLabel->setProperty("Font", tinyFont ? kTinyFont : kSmallFont);
        mMessageLabel->setText(message);
    }
    mStoryConnection = playStoryThen<ConfirmationDialog, &ConfirmationDialog::onOpened>(kOpenStory, layout);
    if (Event::ImmediateSource<Input::InputOwner*>* removed = getMenuHost().getLocalUserSource(LocalUserChange::Removed))
        mOwnerRemovedConnection = removed->connect(&ConfirmationDialog::onLocalUserRemoved, this);
    Gui::setVisible(mStringWidthHelper, showEnteredString);
    if (showEnteredString) {
        // The width is a fraction with no pixel offset: 0.25 makes the probe a quarter as wide as
        // its parent.
        if (mStringWidthHelper)
            mStringWidthHelper->setWidth(CEGUI::UDim(enteredStringWidth, 0.0f));
        if (mEnteredString)
            mEnteredString->setText(enteredString ? enteredString : "");
    }
    if (Game::InputComponent* callerInput = suspendInputOf(callerEntity))
        mCallerInput = callerInput;
}

void ConfirmationDialog::onOpened()
{
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->activateInput();
}

void ConfirmationDialog::accept(const ButtonEvent*) { close(kOkStory, true); }

void ConfirmationDialog::cancel(const ButtonEvent*) { close(kCancelStory, false); }

void ConfirmationDialog::close(const char* story, bool accepted)
{
    // Suspended rather than disconnected: the connections are made in initialise, and the next
    // present resumes them.
    mButtonConnections.suspendAll();
    // The answer is given: a countdown running on would answer again.
    stopCountdown();
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->releaseInput();
    mStoryConnection = playStoryThen<ConfirmationDialog, &ConfirmationDialog::finishClose>(story, dialogLayout());
    mAccepted = accepted;
}

// The answer goes out last. Its handler may call show again at once, and releasing the layer,
// deactivating the entity or clearing mCallerInput after that would undo the new question's
// set-up.
void ConfirmationDialog::finishClose()
{
    mStoryConnection.reset();
    releaseInputLayer(mInputLayer);
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
    if (mCallerInput) {
        mCallerInput->activateInput();
        mCallerInput = nullptr;
    }
    if (mResultSource)
        mResultSource->raise(mAccepted);
}

void ConfirmationDialog::onLocalUserRemoved(Input::InputOwner* user)
{
    // The null test keeps a removal without a user from cancelling a question that has no owner.
    if (user && user == mOwningUser)
        cancel(nullptr);
}

// Must follow show, whose present hides the label and stops the countdown. With 3 seconds the
// ticks leave 2, 1 and 0, and the third one answers false.
void ConfirmationDialog::startCountdown(uint32_t seconds)
{
    Gui::setVisible(mTimeoutLabel, true);
    mSecondsLeft = seconds;
    if (Game::SimulationComponent* component = getOwner())
        component->connectRepeating(kCountdownPeriod_s, &ConfirmationDialog::tick, this, false);
    writeCountdown();
}

void ConfirmationDialog::stopCountdown()
{
    if (Game::SimulationComponent* component = getOwner())
        component->disconnectTick(&ConfirmationDialog::tick, this);
}

void ConfirmationDialog::tick(float)
{
    // The first test keeps the unsigned count from wrapping below zero. The cancel comes on the
    // step from 1 to 0, so a count that starts at 0 does not answer.
    if (mSecondsLeft > 0 && --mSecondsLeft == 0)
        cancel(nullptr);
    writeCountdown();
}

void ConfirmationDialog::writeCountdown()
{
    if (!mTimeoutLabel)
        return;
    char text[64];
    // A count of 2 gives "Reset in 2 seconds...", a count of 1 "Reset in 1 second...".
    std::snprintf(text, sizeof text, mSecondsLeft > 1 ? "Reset in %d seconds..." : "Reset in %d second...",
                  int(mSecondsLeft));
    mTimeoutLabel->setText(text);
}

} // namespace Vornak::dov
